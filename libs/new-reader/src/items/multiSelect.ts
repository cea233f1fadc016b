import { grabRect, rectArea, rectContains } from '@quillmere/annotations';
import type { Rect } from '@quillmere/data';

/**
 * Item units per CSS pixel on the stage that was pressed. The page may be zoomed by a transform,
 * so the stage's width on screen is measured rather than assumed.
 */
export function unitsPerPixel(pageWidth: number, stageWidthOnScreen: number, scale: number): number {
  const screen = stageWidthOnScreen > 0 ? stageWidthOnScreen : pageWidth;
  return pageWidth / screen / scale;
}

interface Grabbable {
  id: string;
  type?: string;
  data?: ({ rect?: Rect } & Record<string, unknown>) | null;
}

/** Of the items one may edit, the one whose grab frame holds the point; the smallest wins. */
export function itemAt<T extends Grabbable>(items: readonly T[], point: { x: number; y: number }, mayEdit: (item: T) => boolean): T | undefined {
  let best: T | undefined;
  let bestArea = Infinity;
  for (const item of items) {
    if (!mayEdit(item)) continue;
    const frame = grabRect(item.type ?? '', item.data?.rect, item.data);
    const area = rectArea(frame);
    if (rectContains(frame, point) && area < bestArea) {
      best = item;
      bestArea = area;
    }
  }
  return best;
}

export interface Selection {
  /** Ids selected together; empty unless two or more are. */
  multi: readonly string[];
  /** The single selected item, when fewer than two are selected. */
  single: string | undefined;
}

/**
 * A modifier-press on an item: the item joins the selection (the group, or else the one selected
 * item), or leaves it when it was in. Two or more make a group; fewer leave one item or none.
 */
export function toggleInSelection(current: Selection, id: string): Selection {
  const start = current.multi.length ? [...current.multi] : current.single ? [current.single] : [];
  const next = start.includes(id) ? start.filter((held) => held !== id) : [...start, id];
  return next.length >= 2 ? { multi: next, single: undefined } : { multi: [], single: next[0] };
}

/** A group drag shorter than this leaves the items where they were. */
const MIN_GROUP_MOVE = 1;

export function groupDragOffset(start: { x: number; y: number }, now: { x: number; y: number }, perPixel: number): { dx: number; dy: number } {
  return { dx: (now.x - start.x) * perPixel, dy: (now.y - start.y) * perPixel };
}

export const groupMoved = (offset: { dx: number; dy: number }): boolean => Math.hypot(offset.dx, offset.dy) >= MIN_GROUP_MOVE;
