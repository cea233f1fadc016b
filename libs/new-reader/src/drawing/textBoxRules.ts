import type { OverlayTextAnnotation, Rect } from '@quillmere/data';
import { newItemFields, type ItemOrigin } from './drawingItems';
import type { Point } from './session';
import { round2 } from './strokeGeometry';

/** Gap between a box and the next one that Tab starts below it. */
export const NEXT_BOX_GAP = 8;
/** The narrowest box a drag makes. */
export const MIN_BOX_WIDTH = 60;
/** A new box is one line high. */
export const EMPTY_BOX_HEIGHT = 24;
/** A tap's box is at least this wide, even near the right edge. */
const TAP_BOX_MIN_WIDTH = 120;
/** A default-width box stops short of this share of the page width on the right. */
const RIGHT_MARGIN = 0.08;
/** A drag narrower than this (half the narrowest box) counts as a tap. */
const DRAG_MIN = MIN_BOX_WIDTH / 2;
export const BOX_HIT_SLOP = 4;
export const FONT_SIZES = { initial: 16, min: 10, max: 36, step: 2 } as const;
/** The placeholder that old boxes stored; it is never saved again. */
const OLD_PLACEHOLDER = 'Enter Text';

export interface PageSize {
  width: number;
  height: number;
}

/** The box a tap (or a drag to `end`) makes: the caret line where the tap was, kept on the page. */
export function placeBox(start: Point, end: Point | undefined, page: PageSize): Rect {
  let x: number;
  let width: number;
  if (end && Math.abs(end.x - start.x) >= DRAG_MIN) {
    x = Math.min(start.x, end.x);
    width = Math.max(MIN_BOX_WIDTH, Math.abs(end.x - start.x));
  } else {
    x = start.x;
    width = Math.max(TAP_BOX_MIN_WIDTH, page.width - page.width * RIGHT_MARGIN - x);
  }
  if (x + width > page.width) {
    x = Math.max(0, page.width - width);
    width = Math.min(width, page.width - x);
  }
  const y = Math.min(Math.max(start.y - EMPTY_BOX_HEIGHT / 2, 0), page.height - EMPTY_BOX_HEIGHT);
  return { x: round2(x), y: round2(Math.max(0, y)), width: round2(width), height: EMPTY_BOX_HEIGHT };
}

/** The next box, under this one, never lower than the page allows. */
export function boxBelow(rect: Rect, pageHeight: number): Rect {
  const y = Math.min(pageHeight - EMPTY_BOX_HEIGHT, rect.y + rect.height + NEXT_BOX_GAP);
  return { x: rect.x, y: round2(Math.max(0, y)), width: rect.width, height: EMPTY_BOX_HEIGHT };
}

/** The box Enter on the page makes: 60% of its width, in the middle of the part in view. */
export function boxInView(visible: { top: number; bottom: number }, page: PageSize): Rect {
  const width = page.width * 0.6;
  const middle = (Math.max(0, visible.top) + Math.min(page.height, visible.bottom)) / 2;
  return { x: round2((page.width - width) / 2), y: round2(Math.max(0, middle - EMPTY_BOX_HEIGHT / 2)), width: round2(width), height: EMPTY_BOX_HEIGHT };
}

interface Placed {
  id: string;
  data: { rect: Rect };
}

/** The box before the current one, reading top to bottom and then left to right. */
export function previousInReadingOrder<T extends Placed>(boxes: readonly T[], currentId: string): T | undefined {
  const sorted = [...boxes].sort((a, b) => a.data.rect.y - b.data.rect.y || a.data.rect.x - b.data.rect.x);
  const index = sorted.findIndex((box) => box.id === currentId);
  return index > 0 ? sorted[index - 1] : undefined;
}

/** The topmost box (the last in the list) under the point, with a little room around each. */
export function boxAt<T extends Placed>(boxes: readonly T[], point: Point, slop = BOX_HIT_SLOP): T | undefined {
  for (let i = boxes.length - 1; i >= 0; i -= 1) {
    const rect = boxes[i]!.data?.rect;
    if (!rect) continue;
    if (point.x >= rect.x - slop && point.x <= rect.x + rect.width + slop && point.y >= rect.y - slop && point.y <= rect.y + rect.height + slop) return boxes[i];
  }
  return undefined;
}

/** Whether a box's text holds nothing to keep (the old placeholder counts as nothing). */
export function isEmptyText(html: string | undefined): boolean {
  const text = (html ?? '')
    .replace(/<br\s*\/?>|\r?\n/gi, ' ')
    .replace(/<[^>]*>/g, '')
    .replace(/&nbsp;|&#160;|&#xa0;/gi, ' ')
    .replace(/[\u200b\u00a0]|&#8203;|&#x200b;/gi, (match) => (match === '\u00a0' ? ' ' : ''))
    .trim();
  return text === '' || text === OLD_PLACEHOLDER;
}

/** The font size one step smaller (-1) or larger (+1), within 10 to 36. */
export function stepFontSize(size: number | undefined, direction: -1 | 1): number {
  const current = Number.isFinite(size) ? (size as number) : FONT_SIZES.initial;
  return Math.min(FONT_SIZES.max, Math.max(FONT_SIZES.min, current + direction * FONT_SIZES.step));
}

export function newTextBox(origin: ItemOrigin, rect: Rect, fill: string, fontSize: number = FONT_SIZES.initial): OverlayTextAnnotation {
  return {
    ...newItemFields(origin),
    type: 'OverlayText',
    data: {
      fill,
      textAlign: 'left',
      fontFamily: 'Arial',
      fontSize,
      fontWeight: 400,
      lineHeight: 1,
      overflowWrap: 'break-word',
      wordBreak: 'normal',
      text: '',
      rect,
      scaleWithPage: true,
      belowContent: true,
    },
  };
}
