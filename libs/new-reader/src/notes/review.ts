import type { Sharing } from './audience';

export interface Reviewer {
  id?: string | null;
  role?: string | null;
}

export interface ReviewedNote extends Sharing {
  author?: string;
}

export interface KnownCloud {
  id: string;
  admins?: readonly string[] | null;
  deleted?: boolean;
}

type CloudLookup = readonly KnownCloud[] | Readonly<Record<string, KnownCloud>>;

function findCloud(clouds: CloudLookup, id: string): KnownCloud | undefined {
  if (Array.isArray(clouds)) return (clouds as readonly KnownCloud[]).find((cloud) => cloud.id === id);
  return (clouds as Readonly<Record<string, KnownCloud>>)[id];
}

const administers = (cloud: KnownCloud | undefined, userId: string) =>
  !!cloud && !cloud.deleted && (cloud.admins ?? []).includes(userId);

/**
 * Whether the user may approve or send back a note. One decision covers every cloud the note is
 * shared in, so the user must run all of them. Students never review, even in a cloud of their
 * own, and nobody reviews their own note.
 */
export function mayReview(user: Reviewer | undefined, note: ReviewedNote | undefined, clouds: CloudLookup): boolean {
  const userId = user?.id;
  if (!userId || !note) return false;
  if (user.role === 'Student' || note.author === userId) return false;
  const shared = note.visibleInClouds ?? [];
  if (shared.length === 0) return false;
  return shared.every((id) => administers(findCloud(clouds, id), userId));
}

/** Only the author changes a note. */
export function mayEditNote(user: Reviewer | undefined, note: ReviewedNote | undefined): boolean {
  return !!user?.id && !!note && note.author === user.id;
}

/** The author, or a teacher of any cloud the note is shared in (who removes a note instead of editing it). */
export function mayDeleteNote(user: Reviewer | undefined, note: ReviewedNote | undefined, clouds: CloudLookup): boolean {
  const userId = user?.id;
  if (!userId || !note) return false;
  if (note.author === userId) return true;
  return (note.visibleInClouds ?? []).some((id) => administers(findCloud(clouds, id), userId));
}
