import { useEffect, useRef } from 'react';
import { grabRect, rectContains } from '@quillmere/annotations';
import type { OverlayAnnotation, OverlayTextAnnotation } from '@quillmere/data';
import { moveBy } from '../drawing/overrides';
import type { DrawingSessionValue } from '../drawing/session';
import { boxAt } from '../drawing/textBoxRules';
import { groupDragOffset, groupMoved, itemAt, toggleInSelection, unitsPerPixel } from './multiSelect';

export interface GroupSelectionOptions {
  /** The Select tool is out on this page. */
  enabled: boolean;
  /** The page's cell: only presses inside it are this page's. */
  pageContainer: HTMLElement | null;
  /** The page's width on screen, and the overlay scale (points to pixels). */
  width: number;
  overlayScale: number;
  /** The items the page shows. */
  items: readonly OverlayAnnotation[];
  mayEdit: (item: OverlayAnnotation) => boolean;
  session: DrawingSessionValue<OverlayAnnotation>;
  /** The one item selected in the store, if any. */
  selected: string | undefined;
  select: (id: string | null) => void;
}

const FRAME = '[data-annotation-id]';
const STAGE = '[data-annotation-stage]';

const holds = (item: OverlayAnnotation, point: { x: number; y: number }) => rectContains(grabRect(item.type, item.data?.rect, item.data), point);

/**
 * Selecting several of a page's items with Shift, Ctrl or Cmd, dragging them together, and
 * opening a text box with a double-click. The presses are heard on the document before the frames
 * hear them, so a modifier press never starts a frame's own drag, and a press on one of a group's items drags the group instead. Positions are
 * measured against the pressed stage, since the page may be zoomed by a transform.
 */
export function useGroupSelection(options: GroupSelectionOptions): void {
  const latest = useRef(options);
  latest.current = options;
  const { enabled, pageContainer } = options;

  useEffect(() => {
    if (!enabled || !pageContainer) return;
    let drag: { pointerId: number | undefined; start: { x: number; y: number }; perPixel: number } | undefined;
    // A press taken here is also kept from the frames as the mouse-down that follows it.
    let taken = false;

    const place = (event: MouseEvent, stage: Element) => {
      const { width, overlayScale } = latest.current;
      const box = stage.getBoundingClientRect();
      const perPixel = unitsPerPixel(width, box.width, overlayScale);
      return { point: { x: (event.clientX - box.left) * perPixel, y: (event.clientY - box.top) * perPixel }, perPixel };
    };
    const stop = (event: Event) => {
      event.preventDefault();
      event.stopPropagation();
      taken = true;
    };

    const onPress = (event: MouseEvent) => {
      taken = false;
      const target = event.target instanceof Element ? event.target : null;
      if (!target || !pageContainer.contains(target)) return;
      // A press of the group drag's own pointer: the frames must not start a drag of their own.
      if (drag) {
        stop(event);
        return;
      }
      const { items, mayEdit, session, selected, select } = latest.current;
      const frame = target.closest(FRAME);
      const stage = frame?.closest(STAGE);
      if ((event.shiftKey || event.ctrlKey || event.metaKey) && stage) {
        const hit = itemAt(items, place(event, stage).point, mayEdit);
        if (!hit) return;
        stop(event);
        const next = toggleInSelection({ multi: session.multi, single: selected }, hit.id);
        if (next.multi.length) {
          select(null);
          session.setMulti(next.multi);
        } else {
          session.setMulti([]);
          select(next.single ?? null);
        }
        return;
      }
      if (!session.multi.length || target.closest('[role="toolbar"]')) return;
      if (stage) {
        const { point, perPixel } = place(event, stage);
        const group = new Set(session.multi);
        if (items.some((item) => group.has(item.id) && holds(item, point))) {
          stop(event);
          drag = { pointerId: (event as PointerEvent).pointerId, start: { x: event.clientX, y: event.clientY }, perPixel };
          return;
        }
      }
      session.setMulti([]);
    };

    const onMove = (event: MouseEvent) => {
      if (!drag || !sameDragPointer(drag.pointerId, event)) return;
      latest.current.session.setMultiDrag(groupDragOffset(drag.start, { x: event.clientX, y: event.clientY }, drag.perPixel));
    };
    const onRelease = (event: MouseEvent, cancelled: boolean) => {
      if (!drag || !sameDragPointer(drag.pointerId, event)) return;
      const offset = groupDragOffset(drag.start, { x: event.clientX, y: event.clientY }, drag.perPixel);
      drag = undefined;
      const { session, items } = latest.current;
      session.setMultiDrag(undefined);
      if (cancelled || !groupMoved(offset)) return;
      const group = new Set(session.multi);
      session.writeMany(items.filter((item) => group.has(item.id)).map((item) => ({ id: item.id, anno: moveBy(item, offset.dx, offset.dy) })));
    };
    const onMouseDown = (event: Event) => {
      if (!taken && !drag) return;
      event.preventDefault();
      event.stopPropagation();
      taken = false;
    };
    // A double-click on one of the user's text boxes opens it for typing.
    const onDoubleClick = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      const stage = target && pageContainer.contains(target) ? target.closest(FRAME)?.closest(STAGE) : null;
      if (!stage) return;
      const { items, mayEdit, session, select } = latest.current;
      const boxes = items.filter((item): item is OverlayTextAnnotation => item.type === 'OverlayText' && mayEdit(item));
      const box = boxAt(boxes, place(event, stage).point, 0);
      if (!box) return;
      event.preventDefault();
      event.stopPropagation();
      select(null);
      session.openTextBox(box.id);
    };
    const onUp = (event: MouseEvent) => onRelease(event, false);
    const onCancel = (event: MouseEvent) => onRelease(event, true);

    const listen = { capture: true, passive: false } as const;
    const listeners: [string, (event: MouseEvent) => void][] = [
      ['pointerdown', onPress],
      ['mousedown', onMouseDown],
      ['touchstart', onMouseDown],
      ['pointermove', onMove],
      ['pointerup', onUp],
      ['pointercancel', onCancel],
      ['dblclick', onDoubleClick],
    ];
    for (const [type, listener] of listeners) document.addEventListener(type, listener as EventListener, listen);
    return () => {
      for (const [type, listener] of listeners) document.removeEventListener(type, listener as EventListener, listen);
      if (drag) latest.current.session.setMultiDrag(undefined);
    };
  }, [enabled, pageContainer]);
}

function sameDragPointer(pointerId: number | undefined, event: MouseEvent): boolean {
  const id = (event as PointerEvent).pointerId;
  return pointerId === undefined || id === undefined || id === pointerId;
}
