import { personName, type NamedPerson } from '@quillmere/common';
import { itemLabel, plainText } from './itemThreads';
import { bookThreads, isTextHighlight, type Thread, type ThreadComment, type ThreadSubject } from './threads';
import { whoMatches, type Who } from './who';

export interface NotebookAnnotation extends ThreadSubject {
  author?: string;
  selectedText?: string | null;
  created?: string;
  /** An EPUB highlight's place is the CFI range in `location.range`. */
  location?: { pageNumber?: number | null; range?: string | null } | null;
  options?: { type?: string | null; status?: string | null } | null;
  data?: ThreadSubject['data'] & { text?: unknown; url?: unknown };
}

export interface NotebookComment extends ThreadComment {
  text?: string | null;
}

export type NotebookEntry<A extends NotebookAnnotation = NotebookAnnotation, C extends NotebookComment = NotebookComment> =
  | { kind: 'highlight'; pageNumber: number; thread: Thread<A, C> }
  | { kind: 'enhanced'; pageNumber: number; annotation: A; comments: C[] };

export const entryAnnotation = <A extends NotebookAnnotation>(entry: NotebookEntry<A>): A =>
  entry.kind === 'highlight' ? entry.thread.annotation : entry.annotation;
export const entryComments = <C extends NotebookComment>(entry: NotebookEntry<NotebookAnnotation, C>): C[] =>
  entry.kind === 'highlight' ? entry.thread.comments : entry.comments;

/** How an EPUB book places its highlights; both may fail on a CFI the book no longer has. */
export interface EpubPlacing {
  /** The page of a CFI, or undefined when it cannot be worked out. */
  pageOfCfi(cfi: string): number | undefined;
  /** Book order of two CFIs; may throw. */
  compareCfi(a: string, b: string): number;
}

/** The CFI range of an EPUB highlight, if it has one. */
export const cfiOf = (annotation: NotebookAnnotation) => annotation.location?.range || undefined;

function epubThreads<A extends NotebookAnnotation, C extends NotebookComment>(
  annotations: readonly A[],
  comments: ReadonlyMap<string, C[]>,
  placing: EpubPlacing,
): Thread<A, C>[] {
  const threads = annotations
    .filter((a) => !a.deleted && isTextHighlight(a) && !!cfiOf(a))
    .map((annotation) => {
      let page: number | undefined;
      try {
        page = placing.pageOfCfi(cfiOf(annotation)!);
      } catch {
        page = undefined;
      }
      const pageNumber = page ?? (annotation.location?.pageNumber ?? 0) + 1;
      return { annotation, comments: comments.get(annotation.id) ?? [], pageNumber, top: 0, item: false };
    });
  const cfiOrder = (a: A, b: A) => {
    try {
      return placing.compareCfi(cfiOf(a)!, cfiOf(b)!);
    } catch {
      return 0;
    }
  };
  return threads.sort((a, b) => a.pageNumber - b.pageNumber || cfiOrder(a.annotation, b.annotation));
}

const byCreated = (a: { created?: string }, b: { created?: string }) => {
  const x = a.created ?? '';
  const y = b.created ?? '';
  return x < y ? -1 : x > y ? 1 : 0;
};

/**
 * Every highlight and item of a book in one list: by page, and on a page the highlights first in
 * their order, then the items in the order they were made.
 */
export function notebookEntries<A extends NotebookAnnotation, C extends NotebookComment>(
  annotations: readonly A[],
  items: readonly A[],
  comments: ReadonlyMap<string, C[]>,
  epub?: EpubPlacing,
): NotebookEntry<A, C>[] {
  const highlights: NotebookEntry<A, C>[] = (epub ? epubThreads(annotations, comments, epub) : bookThreads(annotations, comments, true)).map(
    (thread) => ({ kind: 'highlight', pageNumber: thread.pageNumber, thread }),
  );
  const enhanced: NotebookEntry<A, C>[] = items
    .filter((a) => !a.deleted && !isTextHighlight(a) && (a.location?.pageNumber ?? 0) > 0)
    .sort(byCreated)
    .map((annotation) => ({ kind: 'enhanced', pageNumber: annotation.location!.pageNumber!, annotation, comments: comments.get(annotation.id) ?? [] }));
  const rank = (entry: NotebookEntry<A, C>) => (entry.kind === 'highlight' ? 0 : 1);
  // A stable sort keeps each kind's own order within a page.
  return [...highlights, ...enhanced].sort((a, b) => a.pageNumber - b.pageNumber || rank(a) - rank(b));
}

/** An author as the notebook names them. */
export function authorName(authorId: string | undefined, userId: string | undefined, people: Readonly<Record<string, NamedPerson>>): string {
  if (authorId !== undefined && authorId === userId) return 'You';
  return personName(authorId ? people[authorId] : undefined) || 'Cloud member';
}

/** An item's words: its note, or a text box's text. */
export function itemWords(annotation: NotebookAnnotation): string {
  const note = annotation.text?.trim();
  if (note) return note;
  return annotation.type === 'OverlayText' && typeof annotation.data?.text === 'string' ? plainText(annotation.data.text) : '';
}

/** The lower-cased text a search looks in. */
export function searchText(entry: NotebookEntry, author: string): string {
  const annotation = entryAnnotation(entry);
  const note = entry.kind === 'enhanced' ? `${itemWords(annotation)} ${itemLabel(annotation)}` : (annotation.text ?? '');
  const parts = [annotation.selectedText ?? '', note, author, ...entryComments(entry).map((c) => c.text ?? '')];
  return parts.join(' ').toLowerCase();
}

/** The words of a query; an entry matches when its text holds every one. */
export const queryWords = (query: string) => query.toLowerCase().split(/\s+/).filter(Boolean);
export const matchesWords = (text: string, words: readonly string[]) => words.every((word) => text.includes(word));

export interface NotebookView<E> {
  listed: E[];
  counts: { mine: number; shared: number };
}

/** What the notebook lists for a search and a filter, and the counts its filter shows. */
export function notebookView<E extends NotebookEntry>(
  entries: readonly E[],
  texts: ReadonlyMap<E, string>,
  query: string,
  who: Who,
  userId: string | undefined,
): NotebookView<E> {
  const words = queryWords(query);
  const found = words.length === 0 ? entries : entries.filter((entry) => matchesWords(texts.get(entry) ?? '', words));
  let mine = 0;
  for (const entry of found) if (userId !== undefined && entryAnnotation(entry).author === userId) mine++;
  return {
    listed: found.filter((entry) => whoMatches(entryAnnotation(entry), who, userId)),
    counts: { mine, shared: found.length - mine },
  };
}

/** The annotations' load state, as the store keeps it. */
export type LoadState = 'idle' | 'loading' | 'loaded' | 'failed';

/** What an empty notebook says, most important first. */
export function notebookEmptyText(entries: number, load: LoadState, query: string, who: Who): string {
  if (entries === 0 && load === 'loading') return 'Loading notes…';
  if (entries === 0 && load === 'failed') return 'Notes couldn’t be loaded. Check your connection, then close this and open it again.';
  if (entries === 0) return 'No highlights or annotations in this book yet. Select some text to make one.';
  if (queryWords(query).length > 0) return 'Nothing matches your search.';
  if (!who.mine && !who.shared) return 'Turn on Mine or Shared with me to list annotations.';
  if (who.mine && !who.shared) return "You haven't annotated this book yet.";
  if (who.shared && !who.mine) return 'Nobody has shared anything in this book with you yet.';
  return '';
}

/** What an empty thread strip says, most important first. */
export function stripEmptyText(threads: number, load: LoadState, who: Who): string {
  if (threads === 0 && load === 'loading') return 'Loading notes…';
  if (threads === 0 && load === 'failed') return 'Notes couldn’t be loaded. Check your connection.';
  if (threads === 0) return 'No highlights or notes on this page yet.';
  if (!who.mine && !who.shared) return 'Turn on Mine or Shared with me to list them.';
  if (who.mine && !who.shared) return 'Nothing of yours on this page.';
  if (who.shared && !who.mine) return 'Nothing shared with you on this page.';
  return '';
}
