import { describe, expect, it } from 'vitest';
import { box } from '../testing/boxes';
import type { Box } from '../selection/geometry';
import { cardPlacement } from './placement';
import { dedupeRects, drawableRects, rectsOnScreen, toAnnotationRects } from './rects';


describe('the stored rectangles of a selection', () => {
  // One word at (120, 40) in the text layer at zoom 1, 60 by 18, and the layer's corner at (30, 70).
  const origin = { left: 30, top: 70 };
  const word = (scale: number) => box(origin.left + 120 * scale, origin.top + 40 * scale, 60 * scale, 18 * scale);

  it.each([0.7, 1, 2])('are the same at view scale %s', (scale) => {
    const [rect] = toAnnotationRects([word(scale)], origin, scale);
    for (const [key, value] of Object.entries({ x: 120, y: 40, left: 120, top: 40, right: 180, bottom: 58, width: 60, height: 18 })) {
      expect(rect[key as keyof typeof rect]).toBeCloseTo(value, 9);
    }
  });

  it.each([
    [3, 1],
    [5, 2],
  ])('keep one of two runs reported %i units apart', (apart, kept) => {
    const rects = toAnnotationRects([word(2), box(origin.left + (120 + apart) * 2, origin.top + 40 * 2, 120, 36)], origin, 2);
    expect(dedupeRects(rects)).toHaveLength(kept);
  });

  it('keep the first of a group and rectangles that are near on one axis only', () => {
    const rects = [
      { x: 10, y: 10, id: 'first' },
      { x: 12, y: 13, id: 'twin' },
      { x: 12, y: 40, id: 'next line' },
      { x: 200, y: 11, id: 'same line, far' },
    ];
    expect(dedupeRects(rects).map((r) => r.id)).toEqual(['first', 'next line', 'same line, far']);
  });

  it('are drawn over the same words at another zoom', () => {
    const stored = toAnnotationRects([word(2)], origin, 2);
    const [onScreen] = rectsOnScreen(drawableRects({ rects: stored }), 1.5, origin);
    expect(onScreen).toMatchObject(word(1.5));
  });

  it('skip stored rectangles that cannot be drawn, and fill left and top from x and y', () => {
    const rects = drawableRects({
      rects: [
        { x: 1, y: 2, width: 3, height: 4 },
        { x: Number.NaN, y: 2, width: 3, height: 4 },
        { x: 1, y: 2, width: 0, height: 4 },
        null,
        'box',
      ],
    });
    expect(rects).toEqual([{ x: 1, y: 2, left: 1, top: 2, right: 4, bottom: 6, width: 3, height: 4 }]);
    expect(drawableRects(undefined)).toEqual([]);
    expect(drawableRects({ rects: 'none' })).toEqual([]);
  });
});

describe('where the card stands', () => {
  const place = (anchor: Box, windowWidth: number, windowHeight = 800, cardHeight?: number) =>
    cardPlacement({ anchor, windowWidth, windowHeight, cardHeight });

  it.each<[string, Box, number, number, number | undefined, object]>([
    ['639 px: the bottom sheet', box(100, 100, 50, 20), 639, 800, undefined, { kind: 'sheet' }],
    ['640 px: the card centred under the text', box(300, 100, 40, 20), 640, 800, undefined, { kind: 'card', left: 170, top: 128 }],
    ['kept 8 px from the left edge', box(0, 100, 20, 20), 1000, 800, undefined, { kind: 'card', left: 8, top: 128 }],
    ['kept 8 px from the right edge', box(980, 100, 20, 20), 1000, 800, undefined, { kind: 'card', left: 692, top: 128 }],
    ['above the text when 150 px do not fit below before it is measured', box(300, 640, 40, 20), 1000, 800, undefined, { kind: 'card', left: 170, top: 482 }],
    ['below when the measured height fits', box(300, 640, 40, 20), 1000, 800, 100, { kind: 'card', left: 170, top: 668 }],
    ['never above the window', box(300, 60, 40, 700), 1000, 800, 200, { kind: 'card', left: 170, top: 8 }],
  ])('%s', (_name, anchor, width, height, cardHeight, expected) => {
    expect(place(anchor, width, height, cardHeight)).toEqual(expected);
  });

  it("keeps clear of the selection's handles below the text", () => {
    expect(cardPlacement({ anchor: box(300, 100, 40, 20), windowWidth: 1000, windowHeight: 800, below: 24 })).toEqual({ kind: 'card', left: 170, top: 152 });
  });
});
