import { annotationsActions, useAppDispatch } from '@quillmere/state';
import { useCallback } from 'react';
import { useDrawingSession } from '../drawing/session';

/** Whether an annotation is picked in drawing mode: an item, not a text highlight nor a note of the older kind. */
export const picksInDrawing = (annotation: { type?: string | null; version?: string | null }) =>
  !!annotation.type && annotation.type !== 'Text' && annotation.version !== '2';

/**
 * Selects an annotation on its page. An item can only be selected in drawing mode, so for one
 * drawing mode starts (or moves) to that page with the Select tool, and the page's item layer
 * selects it once the session has started; anything else is selected at once.
 */
export function useSelectOnPage(): (annotationId: string, pageNumber: number, inDrawing: boolean) => void {
  const dispatch = useAppDispatch();
  const { setPendingItem } = useDrawingSession();
  return useCallback(
    (annotationId, pageNumber, inDrawing) => {
      if (!inDrawing) {
        dispatch(annotationsActions.setSelectedAnnotation(annotationId));
        return;
      }
      dispatch(annotationsActions.updateCurrentTool('Select'));
      setPendingItem({ pageNumber, id: annotationId });
      dispatch(annotationsActions.updateCurrentlyDrawing(pageNumber));
    },
    [dispatch, setPendingItem],
  );
}
