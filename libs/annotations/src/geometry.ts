import type { OverlayAnnotationType, Rect } from '@quillmere/data';

/**
 * Sizes of page items, in PDF points at zoom 1. Stored rectangles may be smaller than the
 * minimum (a pen dot is as small as its stroke): the item is then picked up by a grab frame of
 * the minimum size around its centre, so it can still be pressed and dragged.
 */
export interface Size {
  width: number;
  height: number;
}

/** The smallest frame of each item type. */
export const annotationContainers: Record<OverlayAnnotationType, Size> = {
  Path: { width: 50, height: 50 },
  Circle: { width: 50, height: 50 },
  OverlayText: { width: 100, height: 30 },
  Rectangle: { width: 10, height: 10 },
  HTML: { width: 50, height: 50 },
  Image: { width: 100, height: 100 },
  Media: { width: 150, height: 30 },
};

/** A clip shown as a round play button needs far less room than its player. */
export const MEDIA_ICON_MIN: Size = { width: 28, height: 28 };

const DEFAULT_MIN: Size = { width: 50, height: 50 };

type ItemData = { variant?: unknown; [field: string]: unknown } | null | undefined;

export function minSizeOf(type: string, data?: ItemData): Size {
  if (type === 'Media' && data?.variant === 'Icon') return MEDIA_ICON_MIN;
  return annotationContainers[type as OverlayAnnotationType] ?? DEFAULT_MIN;
}

const finite = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** A stored rectangle with anything missing or not a number read as 0 (sizes never negative). */
export function cleanRect(rect: Partial<Rect> | null | undefined): Rect {
  return {
    x: finite(rect?.x),
    y: finite(rect?.y),
    width: Math.max(0, finite(rect?.width)),
    height: Math.max(0, finite(rect?.height)),
  };
}

/**
 * The frame that picks an item up: its rectangle grown about its centre to the type's minimum.
 * A text box keeps its own rectangle, since its height follows its lines.
 */
export function grabRect(type: string, rect: Partial<Rect> | null | undefined, data?: ItemData): Rect {
  const own = cleanRect(rect);
  if (type === 'OverlayText') return own;
  const min = minSizeOf(type, data);
  const width = Math.max(own.width, min.width);
  const height = Math.max(own.height, min.height);
  return { x: own.x - (width - own.width) / 2, y: own.y - (height - own.height) / 2, width, height };
}

/**
 * How far the item lies inside its grab frame, in the rectangle's units. A frame with padding
 * (larger than its item) can be moved but not resized.
 */
export function framePadding(type: string, rect: Partial<Rect> | null | undefined, data?: ItemData): { left: number; top: number } {
  const own = cleanRect(rect);
  const frame = grabRect(type, own, data);
  return { left: own.x - frame.x, top: own.y - frame.y };
}

export function isPadded(type: string, rect: Partial<Rect> | null | undefined, data?: ItemData): boolean {
  const { left, top } = framePadding(type, rect, data);
  return left > 0 || top > 0;
}

export function scaleRect(factor: number, rect: Partial<Rect>): Rect {
  return {
    x: finite(rect.x) * factor,
    y: finite(rect.y) * factor,
    width: Math.max(1, finite(rect.width) * factor),
    height: Math.max(1, finite(rect.height) * factor),
  };
}

export const rectArea = (rect: Rect): number => rect.width * rect.height;

export const rectContains = (rect: Rect, point: { x: number; y: number }): boolean =>
  point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
