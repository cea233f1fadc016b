import type { CSSProperties, PointerEvent as ReactPointerEvent } from 'react';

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
