import type { Audience, Sharing } from '../notes/audience';

export interface NamedUser {
  id: string;
  firstName?: string;
  lastName?: string;
}

/** "You", the person's first and last name, or "Cloud member" for someone the reader does not know. */
export function authorLabel(authorId: string | undefined, userId: string | undefined, users: readonly NamedUser[]): string {
  if (authorId && authorId === userId) return 'You';
  const author = users.find((u) => u.id === authorId);
  const name = [author?.firstName, author?.lastName].filter((part) => part?.trim()).join(' ').trim();
  return name || 'Cloud member';
}

/** Who sees a highlight, in words for the card's line under the note. */
export function sharingLabel(
  highlight: Sharing & { moderation?: { status?: string } | null },
  audience: Audience,
  cloudId: string | undefined,
  cloudName: string | undefined,
): string {
  if (audience === 'class') return highlight.moderation?.status === 'Rejected' ? 'Sent back, not shared' : cloudName || 'My cloud';
  if (audience === 'teachers') return 'Teachers';
  const elsewhere = [...(highlight.visibleInClouds ?? []), ...(highlight.visibleToCloudAdmins ?? [])].some((id) => id !== cloudId);
  return elsewhere ? 'Shared in another cloud' : 'Only me';
}

/** The decisions a reviewer is offered on a note: none once sent back, Approve only while it waits. */
export function reviewOffers(status: string | undefined): { approve: boolean; feedback: boolean } {
  if (status === 'Rejected') return { approve: false, feedback: false };
  return { approve: status === 'Pending', feedback: true };
}

/** The quote as it goes to the clipboard: line breaks, tabs and the like become one space; spaces stay. */
export function clipboardQuote(quote: string): string {
  return quote.replace(/[^\S ]+/g, ' ');
}

/** The note field grows with its lines, from one row to four. */
export function noteRows(note: string): number {
  return Math.min(4, Math.max(1, note.split('\n').length));
}
