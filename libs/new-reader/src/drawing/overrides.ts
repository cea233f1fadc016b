import type { Rect } from '@quillmere/data';
import { round2 } from './strokeGeometry';

/** The little of an annotation that laying changes over a page needs to know. */
export interface PlacedItem {
  id: string;
  book?: string;
  location?: { pageNumber?: number } | null;
  data?: { rect?: Rect } | Record<string, unknown> | null;
}

/**
 * Changes shown ahead of the store: an annotation by id, or null for one that is gone. A Map keeps
 * the order in which the changes were made, which is the order new items are drawn in.
 */
export type Overrides<T extends PlacedItem = PlacedItem> = ReadonlyMap<string, T | null>;

/**
 * A page's annotations with the overrides laid over them: an overridden annotation is replaced
 * (or dropped when it is gone), then every other override of this book and page is added after
 * the stored ones. With no overrides the list itself is answered, so memoised views stay put.
 */
export function applyOverrides<T extends PlacedItem>(annotations: readonly T[], overrides: Overrides<T>, pageNumber: number, bookId: string): readonly T[] {
  if (!overrides.size) return annotations;
  const shown: T[] = [];
  const seen = new Set<string>();
  for (const annotation of annotations) {
    seen.add(annotation.id);
    if (!overrides.has(annotation.id)) shown.push(annotation);
    else {
      const override = overrides.get(annotation.id);
      if (override) shown.push(override);
    }
  }
  for (const [id, override] of overrides) {
    if (override && !seen.has(id) && override.book === bookId && override.location?.pageNumber === pageNumber) shown.push(override);
  }
  return shown;
}

/**
 * The item moved by (dx, dy) in item units, rounded to hundredths and stamped as changed now. Only
 * the rectangle moves (a drawing's points are relative to it); an item without one, or no movement
 * at all, is answered as it is.
 */
export function moveBy<T extends PlacedItem>(item: T, dx: number, dy: number, now: string = new Date().toISOString()): T {
  const rect = (item.data as { rect?: Rect } | null | undefined)?.rect;
  if (!rect || (dx === 0 && dy === 0)) return item;
  return { ...item, clientUpdated: now, data: { ...item.data, rect: { ...rect, x: round2(rect.x + dx), y: round2(rect.y + dy) } } };
}
