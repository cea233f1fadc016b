import type { Annotation } from '@quillmere/data';
import { annotationsActions, annotationsSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useCallback, useMemo, useRef } from 'react';
import { dequal } from 'dequal';
import { useTextSelection } from '../selection/TextSelectionContext';
import { useSavedAnnotationFilter } from './useSavedAnnotationFilter';
import { PDFHighlightsRenderer } from './PDFHighlightsRenderer';

/** Keeps the same list while its content is the same, so the layer draws again only on a real change. */
function useByValue<T>(value: T): T {
  const kept = useRef(value);
  if (!dequal(kept.current, value)) kept.current = value;
  return kept.current;
}

/** A page's highlight layer on the store: the open book's annotations of the page, through the saved filter. */
export function ConnectedPDFHighlightsRenderer({
  scale,
  pageNumber,
  pageContainer,
  rootContainer,
  zIndex,
  visible,
  width,
  height,
}: {
  scale: number;
  pageNumber: number;
  pageContainer: HTMLElement | null | undefined;
  rootContainer: HTMLElement | null | undefined;
  zIndex?: number;
  visible?: boolean;
  width: number;
  height: number;
}) {
  const dispatch = useAppDispatch();
  const pageAnnotations = useAppSelector((state) => annotationsSelectors.getBookAnnotationsForPage(state, pageNumber));
  const savedFilter = useSavedAnnotationFilter();
  const selectedAnnotationId = useAppSelector((state) => annotationsSelectors.getSelectedAnnotation(state)?.id);
  const { customTextSelection } = useTextSelection();

  const shown = useMemo<readonly Annotation[]>(
    () => (savedFilter ? savedFilter(pageAnnotations) : pageAnnotations),
    [pageAnnotations, savedFilter],
  );
  const annotations = useByValue(shown);
  const onSelect = useCallback((id: string) => dispatch(annotationsActions.setSelectedAnnotation(id)), [dispatch]);
  const onDeselect = useCallback(() => dispatch(annotationsActions.setSelectedAnnotation('')), [dispatch]);

  return (
    <PDFHighlightsRenderer
      pageNumber={pageNumber}
      scale={scale}
      visible={visible}
      zIndex={zIndex}
      annotations={annotations}
      selectedAnnotationId={selectedAnnotationId}
      annotationPopoverContainer={pageContainer}
      rootContainer={rootContainer}
      width={width}
      height={height}
      customTextSelection={customTextSelection}
      onSelect={onSelect}
      onDeselect={onDeselect}
    />
  );
}
