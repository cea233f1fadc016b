import type { Rect } from '@quillmere/data';
import { useEffect, useMemo, useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { AreaInput } from './areaInput';

/** Where a drawing tool's layer lies over a page: above the page's annotation layers. */
const TOOL_LAYER_Z = 180;

/** What a tool layer does with the pointer events that reach it. */
interface ToolInput {
  down(event: PointerEvent): void;
  move(event: PointerEvent): void;
  up(event: PointerEvent): void;
  cancel(event: PointerEvent): void;
}

/**
 * A tool layer over a page at its size: it takes every touch itself (no scrolling, selecting or
 * callouts under the tool) and shows the tool's cursor.
 */
export function toolLayerStyle(width: number, height: number, cursor: string): CSSProperties {
  return {
    position: 'absolute',
    inset: 0,
    width,
    height,
    zIndex: TOOL_LAYER_Z,
    touchAction: 'none',
    userSelect: 'none',
    WebkitUserSelect: 'none',
    WebkitTouchCallout: 'none',
    cursor,
  };
}

/** The layer element's pointer handlers, handing the browser's events to the tool; no context menu. */
export function toolLayerHandlers(input: ToolInput) {
  return {
    onPointerDown: (event: ReactPointerEvent<HTMLElement>) => input.down(event.nativeEvent),
    onPointerMove: (event: ReactPointerEvent<HTMLElement>) => input.move(event.nativeEvent),
    onPointerUp: (event: ReactPointerEvent<HTMLElement>) => input.up(event.nativeEvent),
    onPointerCancel: (event: ReactPointerEvent<HTMLElement>) => input.cancel(event.nativeEvent),
    onContextMenu: (event: { preventDefault(): void }) => event.preventDefault(),
  };
}

/**
 * One finger on the layer works the tool instead of scrolling the page; two are the reader's
 * pinch. That takes a touch listener that is not passive, which React's are.
 */
export function useTouchScrollLock(ref: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const layer = ref.current;
    if (!layer) return;
    const stop = (event: TouchEvent) => {
      if (event.cancelable && event.touches.length < 2) event.preventDefault();
    };
    layer.addEventListener('touchmove', stop, { passive: false });
    return () => layer.removeEventListener('touchmove', stop);
  }, [ref]);
}

interface DragPage {
  session: { penSeen: boolean; markPenSeen(): void };
  /** The page's size on screen in CSS pixels, and the overlay scale. */
  width: number;
  height: number;
  scale: number;
}

/**
 * A layer on which a drag marks a box on the page (the area and lasso tools): the layer's ref and
 * handlers, the box being dragged for its preview, and `place` called with the box let go on.
 * The page and `place` are read when used, so they may change between renders.
 */
export function useRegionDrag(page: DragPage, place: (region: Rect) => void) {
  const ref = useRef<HTMLDivElement>(null);
  const [preview, setPreview] = useState<Rect>();
  const latest = useRef({ page, place });
  latest.current = { page, place };
  const input = useMemo(
    () =>
      new AreaInput({
        session: () => latest.current.page.session,
        page: () => latest.current.page,
        measure: () => ref.current?.getBoundingClientRect(),
        capture: (pointerId) => ref.current?.setPointerCapture(pointerId),
        release: (pointerId) => ref.current?.releasePointerCapture(pointerId),
        preview: setPreview,
        place: (region) => latest.current.place(region),
      }),
    [],
  );
  useTouchScrollLock(ref);
  return { ref, preview, handlers: toolLayerHandlers(input) };
}
