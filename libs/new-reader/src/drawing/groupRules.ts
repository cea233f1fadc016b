import type { OverlayAnnotation, PathAnnotation, Rect } from '@quillmere/data';
import { pathDataFromStrokes, strokesOnPage } from './strokeGeometry';

export interface GroupCheck {
  ok: boolean;
  /** Grouping gives some of them the first one's colour or width. */
  recolours: boolean;
}

/** What grouping must keep alike: who sees an item and its review. */
export function sharingKey(anno: OverlayAnnotation): string {
  const list = (values: readonly string[] | undefined) => [...(values ?? [])].sort().join(',');
  return [list(anno.visibleInClouds), list(anno.visibleToCloudAdmins), list(anno.visibleToUsers), anno.moderation?.status ?? ''].join('|');
}

/** Oldest first, by when the client made it, compared as text. */
export function oldestFirst<T extends { clientCreated?: string; created?: string }>(items: readonly T[]): T[] {
  const made = (item: T) => item.clientCreated ?? item.created ?? '';
  return [...items].sort((a, b) => (made(a) < made(b) ? -1 : made(a) > made(b) ? 1 : 0));
}

/**
 * Drawings can be grouped when there are two or more, all the user's own (grouping deletes all but
 * the first), on one page, shared alike, and each with strokes that can be read.
 */
export function canGroup(items: readonly OverlayAnnotation[], userId: string): GroupCheck {
  const sorted = oldestFirst(items);
  const first = sorted[0];
  const ok =
    sorted.length >= 2 &&
    sorted.every(
      (item) =>
        item.type === 'Path' &&
        item.author === userId &&
        item.location?.pageNumber === first?.location?.pageNumber &&
        sharingKey(item) === sharingKey(first!) &&
        strokesOnPage(item.data).length > 0,
    );
  if (!ok) return { ok: false, recolours: false };
  const paths = sorted as PathAnnotation[];
  const lead = paths[0]!;
  const recolours = paths.some(
    (item) => item.data.stroke?.toLowerCase() !== lead.data.stroke?.toLowerCase() || item.data.strokeWidth !== lead.data.strokeWidth,
  );
  return { ok, recolours };
}

export interface ItemWrite<T> {
  id: string;
  anno: T | null;
}

/** One drawing of all the strokes: the oldest keeps its id, sharing and width; the others are deleted. */
export function groupPaths(items: readonly PathAnnotation[], now: string): ItemWrite<PathAnnotation>[] {
  const [first, ...rest] = oldestFirst(items);
  if (!first) return [];
  const strokes = [first, ...rest].flatMap((item) => strokesOnPage(item.data));
  const kept: PathAnnotation = { ...first, clientUpdated: now, data: { ...first.data, ...pathDataFromStrokes(strokes, first.data.strokeWidth) } };
  return [{ id: first.id, anno: kept }, ...rest.map((item) => ({ id: item.id, anno: null }))];
}

export function canUngroup(anno: OverlayAnnotation, userId: string): boolean {
  return anno.type === 'Path' && anno.author === userId && strokesOnPage(anno.data).length > 1;
}

/**
 * One drawing per stroke, each with its own rect. The first keeps the id (and its comments); the
 * others are new items with the same colour, width and sharing, and no review yet.
 */
export function ungroupPath(anno: PathAnnotation, newId: () => string, now: string): PathAnnotation[] {
  return strokesOnPage(anno.data).map((stroke, index) => {
    const data = { ...anno.data, ...pathDataFromStrokes([stroke], anno.data.strokeWidth) };
    if (index === 0) return { ...anno, clientUpdated: now, data };
    const { moderation: _moderation, revision: _revision, ...rest } = anno;
    return { ...rest, id: newId(), created: now, updated: now, clientCreated: now, clientUpdated: now, data };
  });
}

export function unionRect(rects: readonly Rect[]): Rect | undefined {
  if (!rects.length) return undefined;
  const left = Math.min(...rects.map((rect) => rect.x));
  const top = Math.min(...rects.map((rect) => rect.y));
  const right = Math.max(...rects.map((rect) => rect.x + rect.width));
  const bottom = Math.max(...rects.map((rect) => rect.y + rect.height));
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** The items whose rect overlaps the box (touching edges do not), oldest first. */
export function itemsInBox<T extends OverlayAnnotation>(items: readonly T[], box: Rect): T[] {
  const inside = items.filter((item) => {
    const rect = item.data?.rect;
    return !!rect && rect.x < box.x + box.width && rect.x + rect.width > box.x && rect.y < box.y + box.height && rect.y + rect.height > box.y;
  });
  return oldestFirst(inside);
}
