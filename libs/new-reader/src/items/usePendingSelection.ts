import { annotationsActions, useAppDispatch } from '@quillmere/state';
import { mediaRatioOf } from '@quillmere/annotations';
import { useEffect, useRef, useState } from 'react';
import { placeResource } from '../drawing/resourceRules';
import { useDrawingSession } from '../drawing/session';

/**
 * Picks the item drawing mode was asked to select on this page ("Show in page" in a page's notes,
 * or the notebook, ask before drawing mode is on). It waits a tick, so that a session that has just
 * started has cleared the selection first; then the request is taken, the Select tool comes out,
 * and the item is selected at once when the store has it on this page, else as soon as it comes.
 * A request to place a new image or clip puts it in the middle of the page (`page`, in item
 * units) as one undo step, and selects it the same way once the store has it.
 */
export function usePendingSelection(pageNumber: number, pageAnnotations: readonly { id: string }[], page?: { width: number; height: number }): void {
  const dispatch = useAppDispatch();
  const session = useDrawingSession();
  const sessionRef = useRef(session);
  sessionRef.current = session;
  const [waiting, setWaiting] = useState<string>();

  const { pendingItem } = session;
  const request = session.active && pendingItem?.pageNumber === pageNumber && (pendingItem.anno ? page : pendingItem.id) ? pendingItem : undefined;
  const pageRef = useRef(page);
  pageRef.current = page;
  useEffect(() => {
    if (!request) return;
    const timer = setTimeout(() => {
      const live = sessionRef.current;
      live.setPendingItem(undefined);
      live.setTool('Select');
      const { anno } = request;
      if (anno && pageRef.current) {
        const resource = anno as typeof anno & { type: string; data: { url?: string; variant?: string } };
        const placed = placeResource(resource, pageRef.current, mediaRatioOf(resource.data));
        live.writeExternal(placed.id, placed);
        setWaiting(placed.id);
      } else setWaiting(request.id);
    });
    return () => clearTimeout(timer);
  }, [request]);

  useEffect(() => {
    if (!waiting || !pageAnnotations.some((annotation) => annotation.id === waiting)) return;
    setWaiting(undefined);
    dispatch(annotationsActions.setSelectedAnnotation(waiting));
  }, [waiting, pageAnnotations, dispatch]);
}
