import type { ClassNote } from './api';
import { pageOf, targetLink, type Notification } from './parts';

export interface ReviewRow {
  note: ClassNote;
  cloudId: string | undefined;
  bookId: string | undefined;
  /** The student's name as shown. */
  name: string;
  page: number | undefined;
  /** The note in the reader, when its cloud and book are known. */
  link: string | undefined;
}

export interface ReviewSection {
  key: string;
  /** The book's title, or "Untitled book". */
  title: string;
  rows: ReviewRow[];
}

export interface ReviewList {
  sections: ReviewSection[];
  /** How many notes are listed. */
  count: number;
  /** Opened for one cloud: the notes waiting in the teacher's other clouds, not listed. */
  elsewhere: number;
}

export interface ReviewListOptions {
  /** The cloud whose "To review" opened the dialog. */
  cloudId?: string;
  /** The teacher asked to see the other clouds' notes too. */
  everyCloud?: boolean;
  /** A known user's name by id, or nothing. */
  nameOf(userId: string): string;
}

/** The job about a note: for the cloud the dialog was opened for when there is one of each. */
function jobFor(note: ClassNote, jobs: readonly Notification[], cloudId: string | undefined): Notification | undefined {
  const about = jobs.filter((job) => job.target?.annotationId === note.id);
  return about.find((job) => cloudId && job.target?.cloudId === cloudId) ?? about[0];
}

/**
 * The review dialog's list: the server's notes waiting for this teacher, in the order they came,
 * in one section per cloud and book. The notifications only add what the notes do not carry: the
 * book's title and the student's name.
 */
export function reviewList(notes: readonly ClassNote[], items: readonly Notification[], options: ReviewListOptions): ReviewList {
  const { cloudId, everyCloud = false, nameOf } = options;
  const jobs = items.filter((item) => item.kind === 'NoteToReview');
  const sections = new Map<string, ReviewSection>();
  let elsewhere = 0;
  let count = 0;
  for (const note of notes) {
    const clouds = note.visibleInClouds ?? [];
    const here = !!cloudId && clouds.includes(cloudId);
    if (cloudId && !everyCloud && !here) {
      elsewhere += 1;
      continue;
    }
    const job = jobFor(note, jobs, here ? cloudId : undefined);
    const noteCloud = job?.target?.cloudId || (here ? cloudId : clouds[0]);
    const bookId = job?.target?.bookId || note.book;
    const page = pageOf(note);
    const row: ReviewRow = {
      note,
      cloudId: noteCloud,
      bookId,
      name: job?.actor?.name?.trim() || nameOf(note.author) || 'A student',
      page,
      link: targetLink({ cloudId: noteCloud, bookId, pageNumber: page, annotationId: note.id }),
    };
    const key = `${noteCloud ?? ''}\u0000${bookId ?? ''}`;
    let section = sections.get(key);
    if (!section) sections.set(key, (section = { key, title: job?.target?.bookTitle?.trim() || 'Untitled book', rows: [] }));
    // A later job about the same book may be the one that names it.
    if (section.title === 'Untitled book' && job?.target?.bookTitle?.trim()) section.title = job.target.bookTitle.trim();
    section.rows.push(row);
    count += 1;
  }
  return { sections: [...sections.values()], count, elsewhere };
}

/** How many skipped notes "Approve all" reports. */
export function skippedText(skipped: number): string | undefined {
  if (skipped <= 0) return undefined;
  if (skipped === 1) return 'One note changed or was already decided, so it was not approved. Check the list.';
  return `${skipped} notes changed or were already decided, so they were not approved. Check the list.`;
}

/** Student notes waiting in each cloud, for its "To review" on the clouds page. */
export function toReviewByCloud(items: readonly Notification[]): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const item of items) {
    const cloudId = item.target?.cloudId;
    if (item.kind !== 'NoteToReview' || item.resolvedAt || !cloudId) continue;
    counts[cloudId] = (counts[cloudId] ?? 0) + 1;
  }
  return counts;
}
