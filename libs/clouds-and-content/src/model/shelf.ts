/** A mouse drag of the row of at least this many pixels scrolls it instead of clicking a tile. */
export const SHELF_DRAG_THRESHOLD_PX = 5;

/** A pixel of slack, so a fractional width does not show a tab with nothing behind it. */
const SLACK_PX = 1;

export function shelfEdges(scrollLeft: number, clientWidth: number, scrollWidth: number): { left: boolean; right: boolean } {
  return { left: scrollLeft > SLACK_PX, right: scrollLeft + clientWidth < scrollWidth - SLACK_PX };
}

export function isRowDrag(distancePx: number): boolean {
  return Math.abs(distancePx) >= SHELF_DRAG_THRESHOLD_PX;
}
