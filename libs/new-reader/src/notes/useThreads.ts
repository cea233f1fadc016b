import type { Annotation, Comment } from '@quillmere/data';
import { annotationsSelectors, commentsSelectors, useAppSelector } from '@quillmere/state';
import { useMemo } from 'react';
import { bookThreads, groupComments, pageItems, type Thread } from './threads';

export type BookThread = Thread<Annotation, Comment>;

// Every page's markers, the strip and the notebook read the same groups: one grouping per comment
// list, however many of them are mounted.
const grouped = new WeakMap<readonly Comment[], ReadonlyMap<string, Comment[]>>();

/** The book's comments by annotation, grouped again only when the comment list changes. */
export function useCommentGroups(): ReadonlyMap<string, Comment[]> {
  const comments = useAppSelector(commentsSelectors.getComments);
  return useMemo(() => {
    let groups = grouped.get(comments);
    if (!groups) {
      groups = groupComments(comments);
      grouped.set(comments, groups);
    }
    return groups;
  }, [comments]);
}

/** The book's highlight threads; without `everyHighlight` only those with a note or comments. */
export function useBookThreads(everyHighlight: boolean): BookThread[] {
  const annotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const groups = useCommentGroups();
  return useMemo(() => bookThreads(annotations, groups, everyHighlight), [annotations, groups, everyHighlight]);
}

/** One page's highlight threads. */
export function usePageThreads(pageNumber: number, everyHighlight: boolean): BookThread[] {
  const annotations = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, pageNumber));
  const groups = useCommentGroups();
  return useMemo(() => bookThreads(annotations, groups, everyHighlight, pageNumber), [annotations, groups, everyHighlight, pageNumber]);
}

/** One page's items as threads. */
export function usePageItems(pageNumber: number): BookThread[] {
  const annotations = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, pageNumber));
  const groups = useCommentGroups();
  return useMemo(() => pageItems(annotations, groups, pageNumber), [annotations, groups, pageNumber]);
}

/** Every highlight and item of a page as threads, down the page: what its strip lists and its margin marks. */
export function usePageAllThreads(pageNumber: number): BookThread[] {
  const highlights = usePageThreads(pageNumber, true);
  const items = usePageItems(pageNumber);
  return useMemo(() => [...highlights, ...items].sort((a, b) => a.top - b.top), [highlights, items]);
}
