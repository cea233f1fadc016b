import { describe, expect, it } from 'vitest';
import { baseScale, mostCommon } from './cellSizes';
import { GridLayout, resizedAlongOffset, resizeScrollOffset, zoomScrollOffset, type GridLayoutInput } from './gridLayout';

const portrait = { width: 800, height: 1000 };
const landscape = { width: 1000, height: 800 };

function layout(partial: Partial<GridLayoutInput>) {
  return new GridLayout({
    count: 10,
    measured: new Map(),
    viewScale: 1,
    gutter: 16,
    flow: 'Horizontal',
    continuous: true,
    viewer: { width: 1000, height: 1000 },
    ...partial,
  });
}

describe('size estimation', () => {
  it('takes the most common value, the smaller one on a tie', () => {
    expect(mostCommon([3, 5, 5, 3, 7])).toBe(3);
    expect(mostCommon([9, 9, 2])).toBe(9);
    expect(mostCommon([])).toBeUndefined();
  });

  it('fits the most common page by the tighter side', () => {
    expect(baseScale(undefined, { width: 1000, height: 600 }, 16)).toBe(1);
    expect(baseScale(portrait, { width: 1000, height: 600 }, 16)).toBeCloseTo((600 - 16) / 1000);
    expect(baseScale(landscape, { width: 500, height: 1000 }, 16)).toBeCloseTo((500 - 16) / 1000);
  });
});

describe('GridLayout', () => {
  it('places measured cells at their own size and the rest at the most common size', () => {
    const measured = new Map([
      [2, portrait],
      [3, portrait],
      [4, landscape],
    ]);
    const grid = layout({ measured });
    // Position 1 is unmeasured (800 + 16), 2 and 3 are measured portraits, 4 a measured landscape.
    expect(grid.offset(1)).toBe(0);
    expect(grid.offset(2)).toBe(816);
    expect(grid.offset(4)).toBe(816 * 3);
    expect(grid.offset(5)).toBe(816 * 3 + 1016);
    expect(grid.offset(6)).toBe(816 * 4 + 1016);
    // Three measured (816 + 816 + 1016 − 16) and seven estimated (816 each).
    expect(grid.contentLength).toBe(816 + 816 + 1016 - 16 + 7 * 816);
    expect(grid.contentCross).toBe(1000);
  });

  it('gives every page at least a whole viewer length when not continuous', () => {
    const measured = new Map([[1, { width: 200, height: 300 }]]);
    const grid = layout({ measured, continuous: false, count: 3 });
    expect(grid.offset(2)).toBe(1000);
    expect(grid.offset(3)).toBe(2000);
    // One gutter comes off the measured sum, even when the viewer length rounded it up.
    expect(grid.contentLength).toBe(1000 - 16 + 2 * 1000);
  });

  it('uses the window height for unmeasured pages in vertical non-continuous flow', () => {
    const measured = new Map([[1, { width: 200, height: 300 }]]);
    const grid = layout({ measured, continuous: false, count: 3, flow: 'Vertical', windowInnerHeight: 1200 });
    expect(grid.offset(3)).toBe(1000 + 1200);
  });

  it('centres the first and last cells with the margins', () => {
    const measured = new Map([
      [1, { width: 600, height: 900 }],
      [2, portrait],
      [3, portrait],
    ]);
    const grid = layout({ measured, count: 3 });
    expect(grid.margins.left).toBe(200);
    expect(grid.margins.right).toBe(100);
    expect(grid.margins.top).toBe(0);
  });

  it('scrolls so that a page is centred, and reads back the same page', () => {
    const measured = new Map([
      [299, portrait],
      [300, portrait],
      [301, portrait],
    ]);
    const grid = layout({ measured, count: 400 });
    const offset = grid.scrollOffsetOf(300);
    expect(offset).toBe(grid.offset(300) + grid.leadingMargin - 500 + 400);
    expect(grid.positionAt(offset)).toBe(300);
    expect(grid.positionAt(offset + 816 * 5)).toBe(305);
    expect(grid.scrollOffsetOf(310) - grid.scrollOffsetOf(300)).toBe(816 * 10);
    expect(grid.positionAt(-10_000)).toBe(1);
    expect(grid.positionAt(10_000_000)).toBe(400);
  });
});

describe('zoomScrollOffset', () => {
  it('keeps the content point under the origin still', () => {
    // At content length 1000, scrolled 100, the origin 50 px into the viewer is content point 150.
    const next = zoomScrollOffset({ previousScroll: 100, oldLength: 1000, newLength: 2000, newMargin: 0, origin: 50 })!;
    expect(next + 50).toBe(300);
    expect(zoomScrollOffset({ previousScroll: 0, oldLength: 0, newLength: 10, newMargin: 0, origin: 0 })).toBeUndefined();
  });
});

describe('resizeScrollOffset', () => {
  // A horizontal strip whose pages grow with the viewer: 400 px pages in an 800 px viewer (a
  // margin of 200 centres the first page), then 500 px pages in a 1100 px viewer (a margin of 300).
  const widen = { oldLength: 2400, newLength: 3000, newMargin: 300, oldCentre: 400, newCentre: 550 };
  it.each([
    // Offsets are less the margin: the first page's centre (200) under the viewer's centre (400).
    ['the first page, centred, stays centred at the start', 200 - 400, 0],
    // The third page's centre, 1000, becomes 1250; the new offset adds the margin again.
    ['the third page, centred, stays centred', 1000 - 400, 1250 + 300 - 550],
  ])('%s', (_, previousScroll, expected) => {
    expect(resizeScrollOffset({ previousScroll, ...widen })).toBe(expected);
  });

  it('never answers an offset before the start, and nothing for a strip that had no length', () => {
    expect(resizeScrollOffset({ ...widen, previousScroll: -200, newMargin: 0 })).toBe(0);
    expect(resizeScrollOffset({ ...widen, previousScroll: 0, oldLength: 0 })).toBeUndefined();
  });
});

describe('resizedAlongOffset', () => {
  // Six pages, the third landscape, 16 px gutters that stay 16 px: half-size pages in an 800 px
  // viewer, then pages at 0.6 in a 1100 px viewer.
  const measured = new Map([1, 2, 3, 4, 5, 6].map((p) => [p, p === 3 ? landscape : portrait]));
  const before = layout({ count: 6, measured, viewScale: 0.5, viewer: { width: 800, height: 600 } });
  const after = layout({ count: 6, measured, viewScale: 0.6, viewer: { width: 1100, height: 700 } });

  it.each([1, 2, 3, 6])('page %i, centred, stays centred', (position) => {
    expect(resizedAlongOffset(before, after, before.scrollOffsetOf(position))).toBe(Math.max(0, Math.round(after.scrollOffsetOf(position))));
  });

  it('keeps a point a quarter into a page a quarter into it, at the centre', () => {
    // The centre 100 px into page 4 (400 px wide); after, 120 px into it (480 px wide).
    const scroll = before.offset(4) + before.leadingMargin + 100 - 400;
    expect(resizedAlongOffset(before, after, scroll)).toBe(Math.round(after.offset(4) + after.leadingMargin + 120 - 550));
  });

  it('never answers an offset before the start, and nothing for a strip that had no length', () => {
    expect(resizedAlongOffset(before, after, -300)).toBe(0);
    expect(resizedAlongOffset(layout({ count: 0 }), after, 0)).toBeUndefined();
  });
});
