import { ITEM_UNITS } from './itemThreads';

/** What a thread reads of a note or an item. */
export interface ThreadSubject {
  id: string;
  type?: string | null;
  deleted?: boolean;
  text?: string | null;
  location?: { pageNumber?: number | null } | null;
  data?: { rects?: readonly { y: number }[] | null; rect?: { y: number } | null } | null;
}

export interface ThreadComment {
  subjectId: string;
  subjectType: string;
  deleted?: boolean;
  created: string;
}

export interface Thread<A extends ThreadSubject = ThreadSubject, C extends ThreadComment = ThreadComment> {
  annotation: A;
  comments: C[];
  pageNumber: number;
  /** How far down the page it starts, in highlight units (CSS pixels at zoom 1). */
  top: number;
  item: boolean;
}

/** The item types drawn on a page, as opposed to text highlights. */
export const ITEM_TYPES = ['Path', 'Rectangle', 'Circle', 'OverlayText', 'Image', 'Media', 'HTML'] as const;
const ITEMS = new Set<string>(ITEM_TYPES);

const byCreated = (a: { created: string }, b: { created: string }) => (a.created < b.created ? -1 : a.created > b.created ? 1 : 0);

/**
 * The live comments on annotations, by annotation, oldest first. Built once per change of the
 * comment list, so that threads never search the whole list per annotation.
 */
export function groupComments<C extends ThreadComment>(comments: readonly C[]): ReadonlyMap<string, C[]> {
  const groups = new Map<string, C[]>();
  for (const comment of comments) {
    if (comment.deleted || comment.subjectType !== 'Annotation') continue;
    const list = groups.get(comment.subjectId);
    if (list) list.push(comment);
    else groups.set(comment.subjectId, [comment]);
  }
  for (const list of groups.values()) list.sort(byCreated);
  return groups;
}

const pageOf = (a: ThreadSubject) => a.location?.pageNumber ?? 0;
const hasNote = (a: ThreadSubject) => !!a.text?.trim();
const byPlace = (a: Thread, b: Thread) => a.pageNumber - b.pageNumber || a.top - b.top;

export const isTextHighlight = (a: ThreadSubject) => !a.type || a.type === 'Text';

/**
 * The threads of a book's text highlights, by page and down the page. Without `everyHighlight`
 * only the highlights worth a thread: those with a note or comments.
 */
export function bookThreads<A extends ThreadSubject, C extends ThreadComment>(
  annotations: readonly A[],
  comments: ReadonlyMap<string, C[]>,
  everyHighlight: boolean,
  onPage?: number,
): Thread<A, C>[] {
  const threads: Thread<A, C>[] = [];
  for (const annotation of annotations) {
    const rects = annotation.data?.rects ?? [];
    const pageNumber = pageOf(annotation);
    if (annotation.deleted || !isTextHighlight(annotation) || pageNumber <= 0 || rects.length === 0) continue;
    if (onPage !== undefined && pageNumber !== onPage) continue;
    const own = comments.get(annotation.id) ?? [];
    if (!everyHighlight && !hasNote(annotation) && own.length === 0) continue;
    threads.push({ annotation, comments: own, pageNumber, top: Math.min(...rects.map((r) => r.y)), item: false });
  }
  return threads.sort(byPlace);
}

/** Whether an annotation is an item drawn on this page. */
export function isPageItem(annotation: ThreadSubject, pageNumber: number): boolean {
  const page = pageOf(annotation);
  return !annotation.deleted && ITEMS.has(annotation.type ?? '') && page > 0 && page === pageNumber && !!annotation.data?.rect;
}

/** The items of a page as threads, down the page. */
export function pageItems<A extends ThreadSubject, C extends ThreadComment>(
  annotations: readonly A[],
  comments: ReadonlyMap<string, C[]>,
  pageNumber: number,
): Thread<A, C>[] {
  return annotations
    .filter((annotation) => isPageItem(annotation, pageNumber))
    .map((annotation) => ({
      annotation,
      comments: comments.get(annotation.id) ?? [],
      pageNumber,
      top: annotation.data!.rect!.y * ITEM_UNITS,
      item: true,
    }))
    .sort(byPlace);
}
