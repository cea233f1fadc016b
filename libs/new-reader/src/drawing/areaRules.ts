import type { CircleAnnotation, Rect, RectangleAnnotation } from '@quillmere/data';
import { newItemFields, type ItemOrigin } from './drawingItems';
import { AREA_COLOURS } from './palette';
import type { AreaShape, AreaStyle, Point } from './session';
import { round2 } from './strokeGeometry';

export type AreaItem = RectangleAnnotation | CircleAnnotation;

/** A drag smaller than this either way is a tap, not a region. */
export const MIN_AREA_SIZE = 6;
export const OUTLINE_WIDTH = 4;
/** 35% opacity as the alpha of an 8-digit hex colour. */
export const FILL_ALPHA = '59';
/** "No colour", in the form older shapes use. */
export const NO_COLOUR = '#00000000';

/** The region a drag makes on a page, corners sorted and clamped; none for a tap. */
export function regionFromDrag(start: Point, end: Point, page: { width: number; height: number }): Rect | undefined {
  const clampX = (x: number) => Math.min(page.width, Math.max(0, x));
  const clampY = (y: number) => Math.min(page.height, Math.max(0, y));
  const left = clampX(Math.min(start.x, end.x));
  const right = clampX(Math.max(start.x, end.x));
  const top = clampY(Math.min(start.y, end.y));
  const bottom = clampY(Math.max(start.y, end.y));
  if (!(right - left >= MIN_AREA_SIZE) || !(bottom - top >= MIN_AREA_SIZE)) return undefined;
  return { x: round2(left), y: round2(top), width: round2(right - left), height: round2(bottom - top) };
}

export interface AreaPaint {
  fill: string;
  stroke: string;
  strokeWidth: number;
}

/** The paint of an area highlight of a palette colour (its value, not its outline shade). */
export function areaPaint(style: AreaStyle, colour: string): AreaPaint {
  if (style === 'filled') return { fill: `${colour}${FILL_ALPHA}`, stroke: NO_COLOUR, strokeWidth: 0 };
  const shade = AREA_COLOURS.find((entry) => entry.value.toLowerCase() === colour.toLowerCase())?.outline ?? colour;
  return { fill: NO_COLOUR, stroke: shade, strokeWidth: OUTLINE_WIDTH };
}

function isClear(fill: string | undefined): boolean {
  if (!fill) return true;
  const value = fill.trim().toLowerCase();
  return value === '' || value === 'transparent' || value === 'none' || (/^#[0-9a-f]{8}$/.test(value) && value.endsWith('00'));
}

export function areaStyleOf(data: Partial<AreaPaint> | undefined): AreaStyle {
  return (data?.strokeWidth ?? 0) > 0 && isClear(data?.fill) ? 'outline' : 'filled';
}

/** The palette colour of an area highlight (its value), if it has one. */
export function areaColourOf(data: Partial<AreaPaint> | undefined): string | undefined {
  if (areaStyleOf(data) === 'outline') {
    const stroke = data?.stroke?.toLowerCase();
    return AREA_COLOURS.find((entry) => entry.outline === stroke)?.value;
  }
  const fill = data?.fill?.slice(0, 7).toLowerCase();
  return AREA_COLOURS.find((entry) => entry.value === fill)?.value;
}

export function newAreaItem(origin: ItemOrigin, shape: AreaShape, rect: Rect, style: AreaStyle, colour: string): AreaItem {
  return {
    ...newItemFields(origin),
    type: shape,
    data: { ...areaPaint(style, colour), rect, scaleWithPage: true, belowContent: true },
  };
}
