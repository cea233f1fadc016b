import type { Rect } from '@quillmere/data';

/** A frame's box on screen while it is dragged or resized, in CSS pixels from the page's corner. */
export interface FrameBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * The item's rectangle after a drag. The box is the grab frame, so the padding (on screen) is
 * added back to find the item inside it; the item's own size never changes by moving it.
 */
export function rectAfterDrag(box: Pick<FrameBox, 'x' | 'y'>, padding: { left: number; top: number }, scale: number, rect: Rect): Rect {
  return { x: (box.x + padding.left) / scale, y: (box.y + padding.top) / scale, width: rect.width, height: rect.height };
}

/** The item's rectangle after a resize: the box itself, back in item units. */
export function rectAfterResize(box: FrameBox, scale: number): Rect {
  return {
    x: box.x / scale,
    y: box.y / scale,
    width: Math.max(1, box.width / scale),
    height: Math.max(1, box.height / scale),
  };
}

export const sameRect = (a: Rect, b: Rect): boolean => a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

/** Below this a re-measured text box keeps its height, so sub-pixel rounding does not loop. */
const TEXT_HEIGHT_SLACK_PX = 0.5;

/**
 * The height a text box's frame takes during a resize step, or undefined when it should keep the
 * one it has. `contentHeight` is the content measured with its height released, in unscaled
 * layout units; the box is never shorter than its minimum on screen.
 */
export function textBoxHeight(minHeightPx: number, contentHeight: number, scale: number, boxHeight: number): number | undefined {
  const wanted = Math.max(minHeightPx, contentHeight * scale);
  return Math.abs(wanted - boxHeight) > TEXT_HEIGHT_SLACK_PX ? wanted : undefined;
}
