import type { Annotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, authSelectors, readerActions, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useCallback, useEffect, useMemo } from 'react';
import { otherAuthors, readWho, sharedListStale, whoMatches, writeWho, type Who } from './who';

export interface WhoState {
  /** The book's saved filter as Mine / Shared with me. */
  who: Who;
  /** Saves a new filter with the book's place, and makes the pages draw by it. */
  setWho(next: Who): void;
  matches(annotation: Annotation): boolean;
}

/**
 * The book's Mine / Shared with me filter. A saved Shared only list names the other authors there
 * were; when somebody new annotates the book it is written again, so their notes show too.
 */
export function useWho(): WhoState {
  const dispatch = useAppDispatch();
  const userId = useAppSelector((state) => authSelectors.getUser(state).id) || undefined;
  const filter = useAppSelector((state) => readerSelectors.getViewState(state).annotationFilter);
  const users = useAppSelector((state) => readerSelectors.getViewState(state).annotationFilterUsers);
  const annotations = useAppSelector(annotationsSelectors.getBookAnnotations);
  const others = useMemo(() => otherAuthors(annotations, userId), [annotations, userId]);
  const who = useMemo(() => readWho(filter, users, userId), [filter, users, userId]);

  const save = useCallback(
    (next: Who, authors: readonly string[]) => {
      const saved = writeWho(next, userId, authors);
      void dispatch(readerActions.asyncActions.updateViewState({ annotationFilter: saved.filter, annotationFilterUsers: saved.users }));
      void dispatch(annotationsActions.asyncActions.setAnnotationFilter({ types: saved.types, users: saved.users }));
    },
    [dispatch, userId],
  );

  const stale = sharedListStale(who, users, others);
  useEffect(() => {
    if (stale) save(who, others);
  }, [stale, who, others, save]);

  const setWho = useCallback((next: Who) => save(next, others), [save, others]);
  const matches = useCallback((annotation: Annotation) => whoMatches(annotation, who, userId), [who, userId]);
  return { who, setWho, matches };
}
