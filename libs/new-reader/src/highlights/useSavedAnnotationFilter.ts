import type { Annotation } from '@quillmere/data';
import { readerSelectors, useAppSelector } from '@quillmere/state';
import { useCallback } from 'react';
import { filterAnnoByOptions } from './filterAnnoByOptions';

/**
 * The saved annotation filter of the view state as a list filter; none unless both the filter and
 * its authors are saved, in which case every annotation is shown.
 */
export function useSavedAnnotationFilter(): ((annotations: readonly Annotation[]) => readonly Annotation[]) | undefined {
  const filter = useAppSelector((state) => readerSelectors.getViewState(state).annotationFilter);
  const authors = useAppSelector((state) => readerSelectors.getViewState(state).annotationFilterUsers);
  const apply = useCallback(
    (annotations: readonly Annotation[]) => (filter && authors ? annotations.filter((a) => filterAnnoByOptions(a, filter, authors)) : annotations),
    [filter, authors],
  );
  return filter && authors ? apply : undefined;
}
