import type { Box } from '../selection/geometry';
export { unionBox } from '../selection/geometry';

/**
 * A highlight's rectangle on a PDF page: CSS pixels of the page's text layer at zoom 1 (a PDF point
 * times 96 / 72), from the layer's top-left corner. `x` is `left` and `y` is `top`.
 */
export interface AnnotationRect {
  x: number;
  y: number;
  top: number;
  left: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

/** Two rectangles closer than this, across and down, are one. */
export const DUPLICATE_RECT_UNITS = 5;

/**
 * The stored form of a selection's client rectangles: measured from the reference element's
 * corner and divided by the view scale, so that the same words give the same rectangles at any
 * zoom or window size.
 */
export function toAnnotationRects(rects: readonly Box[], origin: { left: number; top: number }, scale: number): AnnotationRect[] {
  return rects.map((rect) => {
    const left = (rect.left - origin.left) / scale;
    const top = (rect.top - origin.top) / scale;
    return {
      x: left,
      y: top,
      left,
      top,
      right: (rect.right - origin.left) / scale,
      bottom: (rect.bottom - origin.top) / scale,
      width: rect.width / scale,
      height: rect.height / scale,
    };
  });
}

/**
 * Keeps a rectangle only when no rectangle kept before it lies within 5 units of it both across
 * and down: browsers report one run of text more than once (a span and its text).
 */
export function dedupeRects<T extends { x: number; y: number }>(rects: readonly T[], units = DUPLICATE_RECT_UNITS): T[] {
  const kept: T[] = [];
  for (const rect of rects) {
    if (!kept.some((k) => Math.abs(k.x - rect.x) < units && Math.abs(k.y - rect.y) < units)) kept.push(rect);
  }
  return kept;
}

const finite = (n: unknown): n is number => typeof n === 'number' && Number.isFinite(n);

/** A stored rectangle that can be drawn: finite numbers and a size. */
export function isDrawableRect(rect: unknown): rect is AnnotationRect {
  if (!rect || typeof rect !== 'object') return false;
  const r = rect as Partial<AnnotationRect>;
  const left = r.left ?? r.x;
  const top = r.top ?? r.y;
  return finite(left) && finite(top) && finite(r.width) && finite(r.height) && r.width > 0 && r.height > 0;
}

/** A highlight's drawable rectangles, with `left` and `top` filled from `x` and `y` where missing. */
export function drawableRects(data: unknown): AnnotationRect[] {
  const rects = (data as { rects?: unknown } | null | undefined)?.rects;
  if (!Array.isArray(rects)) return [];
  return rects.filter(isDrawableRect).map((r) => {
    const left = r.left ?? r.x;
    const top = r.top ?? r.y;
    return { ...r, left, top, x: left, y: top, right: left + r.width, bottom: top + r.height };
  });
}

/** Stored rectangles on screen: times the zoom, offset by the reference element's box. */
export function rectsOnScreen(rects: readonly AnnotationRect[], scale: number, origin: { left: number; top: number }): Box[] {
  return rects.map((r) => {
    const left = origin.left + r.left * scale;
    const top = origin.top + r.top * scale;
    const width = r.width * scale;
    const height = r.height * scale;
    return { left, top, width, height, right: left + width, bottom: top + height };
  });
}
