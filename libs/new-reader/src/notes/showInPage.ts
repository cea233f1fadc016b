import { annotationsActions, authSelectors, readerSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useCallback } from 'react';
import { drawOffered } from '../drawing/drawingAccess';
import { useDrawingSession } from '../drawing/session';
import { useReaderView } from '../readerView/ReaderViewProvider';

/** Whether an annotation is picked in drawing mode: an item, not a text highlight nor a note of the older kind. */
export const picksInDrawing = (annotation: { type?: string | null; version?: string | null }) =>
  !!annotation.type && annotation.type !== 'Text' && annotation.version !== '2';

/**
 * Selects an annotation on its page (of a PDF book or not). An item can only be picked in drawing mode, so for one,
 * where the reader offers drawing to this user and book, drawing mode starts (or moves) to that
 * page with the Select tool and the page's item layer selects it once the session has started.
 * Anything else, and an item where drawing is not offered, is selected at once.
 */
export function useSelectOnPage(isPdf: boolean): (annotationId: string, pageNumber: number, inDrawing: boolean) => void {
  const dispatch = useAppDispatch();
  const { setPendingItem } = useDrawingSession();
  const { version } = useAppSelector(readerSelectors.getReaderData);
  const permissions = useAppSelector((state) => authSelectors.getUser(state).permissions);
  const readerView = useReaderView();
  const mayDraw = drawOffered({ permissions, isPdf, annotationVersion: version, readerViewOpen: readerView.open });
  return useCallback(
    (annotationId, pageNumber, inDrawing) => {
      if (!inDrawing || !mayDraw) {
        dispatch(annotationsActions.setSelectedAnnotation(annotationId));
        return;
      }
      dispatch(annotationsActions.updateCurrentTool('Select'));
      setPendingItem({ pageNumber, id: annotationId });
      dispatch(annotationsActions.updateCurrentlyDrawing(pageNumber));
    },
    [dispatch, setPendingItem, mayDraw],
  );
}
