import type { Annotation, Comment } from '@quillmere/data';
import type { PendingPractice } from './practiceNotes';

/** When a note was made: the client's time of creation, else the server's; none when neither reads as a time. */
export function createdAt(note: Pick<Annotation, 'created' | 'clientCreated'>): number | undefined {
  for (const text of [note.clientCreated, note.created]) {
    const time = text ? Date.parse(text) : NaN;
    if (Number.isFinite(time)) return time;
  }
  return undefined;
}

const madeSince = (note: Annotation, since: number) => {
  const time = createdAt(note);
  return time !== undefined && time >= since;
};

/**
 * The note a practice may take without being told which: the user's newest own note in the book,
 * not deleted, made at or after the practice began, and not one the user already had then.
 */
export function newestPracticeNote(notes: readonly Annotation[], practice: { userId: string; bookId: string; since: number; before: readonly string[] }): string | undefined {
  let newest: { id: string; time: number } | undefined;
  for (const note of notes) {
    if (note.deleted || note.author !== practice.userId || note.book !== practice.bookId || practice.before.includes(note.id)) continue;
    const time = createdAt(note);
    if (time === undefined || time < practice.since) continue;
    if (!newest || time > newest.time) newest = { id: note.id, time };
  }
  return newest?.id;
}

/** Whether a named note may be taken as the practice's: the user's own, in the book, made since the practice began. */
export function mayBePracticeNote(note: Annotation | undefined, practice: { userId: string; bookId: string; since: number }): boolean {
  return !!note && !note.deleted && note.author === practice.userId && note.book === practice.bookId && madeSince(note, practice.since);
}

export interface PendingReview {
  /** Notes to ask about, in the order they were made. */
  ask: Annotation[];
  /** Entries the practice can no longer be sure it made: never asked about again. */
  forget: string[];
}

/**
 * Sorts a book's pending practice notes once the book's notes are loaded. A note the store does
 * not hold (not loaded, or deleted elsewhere) is left for later; one that is not the user's own, or
 * was made before its practice began, is forgotten; the rest are asked about.
 */
export function reviewPending(pending: readonly PendingPractice[], notes: readonly Annotation[], userId: string): PendingReview {
  const ask: Annotation[] = [];
  const forget: string[] = [];
  for (const entry of pending) {
    const note = notes.find((held) => held.id === entry.id);
    if (!note || note.deleted) continue;
    if (note.author !== userId || note.book !== entry.book || !madeSince(note, entry.since)) forget.push(entry.id);
    else ask.push(note);
  }
  ask.sort((a, b) => (createdAt(a) ?? 0) - (createdAt(b) ?? 0));
  return { ask, forget };
}

const QUOTE_MAX = 60;

function shortQuote(text: string): string {
  const flat = text.replace(/\s+/g, ' ').trim();
  return flat.length > QUOTE_MAX ? `${flat.slice(0, QUOTE_MAX - 1).trimEnd()}…` : flat;
}

export interface PracticeQuestionText {
  title: string;
  body: string;
  keep: string;
  remove: string;
  /** Shown when a delete left the notes behind. */
  notDeleted: string;
}

/** What the question after a tour says, for one practice note or several. */
export function practiceQuestionText(notes: readonly Pick<Annotation, 'selectedText' | 'location'>[]): PracticeQuestionText {
  if (notes.length !== 1) {
    return {
      title: 'Keep your practice notes?',
      body: 'The tour made these notes for you to practise with. Keep them with your other notes, or delete them with their comments.',
      keep: 'Keep them',
      remove: 'Delete them',
      notDeleted: 'Some of the notes couldn’t be deleted. Check your connection and try again.',
    };
  }
  const [note] = notes;
  const page = note.location?.pageNumber;
  const quote = note.selectedText ? shortQuote(note.selectedText) : '';
  const onPage = typeof page === 'number' && page > 0 ? `on page ${page}` : '';
  const onWords = quote ? `on “${quote}”` : '';
  const where = onPage && onWords ? ` ${onPage}, ${onWords},` : onPage || onWords ? ` ${onPage || onWords}` : '';
  return {
    title: 'Keep your practice note?',
    body: `The tour made a note${where} for you to practise with. Keep it with your other notes, or delete it with its comments.`,
    keep: 'Keep it',
    remove: 'Delete it',
    notDeleted: 'The note couldn’t be deleted. Check your connection and try again.',
  };
}

export interface PracticeDeletes {
  deleteComment(comment: Comment): Promise<unknown>;
  deleteAnnotation(note: Annotation): Promise<unknown>;
}

/**
 * Deletes practice notes, each after the user's own comments on it. A note one of whose comments
 * could not be deleted is left as it is, so no comment is left without its note; it is asked about
 * again. Answers the ids whose notes are gone.
 */
export async function deletePracticeNotes(notes: readonly Annotation[], comments: readonly Comment[], userId: string, deletes: PracticeDeletes): Promise<{ deleted: string[]; failed: string[] }> {
  const deleted: string[] = [];
  const failed: string[] = [];
  for (const note of notes) {
    const own = comments.filter((comment) => comment.subjectId === note.id && comment.authorId === userId && !comment.deleted);
    try {
      for (const comment of own) await deletes.deleteComment(comment);
      await deletes.deleteAnnotation(note);
      deleted.push(note.id);
    } catch {
      failed.push(note.id);
    }
  }
  return { deleted, failed };
}
