import { describe, expect, it } from 'vitest';
import { GridLayout } from './gridLayout';
import { buildSlotMap, slotSizes, threadStripSize } from './slotMap';

describe('buildSlotMap', () => {
  describe('a 300-page book with the strip open after page 10', () => {
    const map = buildSlotMap(300, 10);

    it('adds one position after the page', () => {
      expect(map.numSlots).toBe(301);
      expect(map.slotOfThread).toBe(11);
    });

    it.each([
      [1, 1],
      [10, 10],
      [11, 12],
      [300, 301],
    ])('puts page %i at slot %i', (page, slot) => {
      expect(map.slotOfPage(page)).toBe(slot);
    });

    it.each([
      [10, { type: 'page', pageNumber: 10 }, 10],
      [11, { type: 'thread', pageNumber: 10 }, 10],
      [12, { type: 'page', pageNumber: 11 }, 11],
      [301, { type: 'page', pageNumber: 300 }, 300],
      [302, undefined, 300],
      [0, undefined, 1],
    ])('reads slot %i', (slot, info, page) => {
      expect(map.slotInfo(slot)).toEqual(info);
      expect(map.pageOfSlot(slot)).toBe(page);
    });

    it('maps every page to a slot that reads back as that page', () => {
      for (let page = 1; page <= 300; page++) expect(map.slotInfo(map.slotOfPage(page))).toEqual({ type: 'page', pageNumber: page });
    });
  });

  it('puts the strip after the last page as the last slot', () => {
    const map = buildSlotMap(5, 5);
    expect([map.numSlots, map.slotOfThread, map.slotOfPage(5)]).toEqual([6, 6, 5]);
    expect(map.slotInfo(6)).toEqual({ type: 'thread', pageNumber: 5 });
  });

  it.each([
    ['no strip', 300, undefined],
    ['a strip page after the last', 300, 301],
    ['a strip page of 0', 300, 0],
    ['a book not loaded yet', 0, 1],
  ])('adds no slot for %s', (_name, count, page) => {
    const map = buildSlotMap(count, page);
    expect(map.numSlots).toBe(count);
    expect(map.slotOfThread).toBeUndefined();
    expect(map.slotOfPage(count)).toBe(count);
    expect(map.pageOfSlot(count + 5)).toBe(Math.max(1, count));
  });
});

describe('the strip in the grid', () => {
  it.each([
    // page on screen, viewer, gutter, flow → strip size
    [{ width: 600, height: 800 }, { width: 1100, height: 900 }, 16, 'Vertical', { width: 600, height: 420 }],
    [{ width: 600, height: 1400 }, { width: 1100, height: 900 }, 16, 'Vertical', { width: 600, height: 504 }],
    [{ width: 600, height: 800 }, { width: 800, height: 400 }, 16, 'Vertical', { width: 600, height: 288 }],
    [{ width: 400, height: 600 }, { width: 1100, height: 700 }, 16, 'Horizontal', { width: 340, height: 600 }],
    [{ width: 400, height: 600 }, { width: 300, height: 700 }, 16, 'Horizontal', { width: 268, height: 600 }],
    [{ width: 800, height: 600 }, { width: 1100, height: 700 }, 16, 'Horizontal', { width: 480, height: 600 }],
  ] as const)('is sized by the flow: page %o in %o, gutter %i, %s', (page, viewer, gutter, flow, size) => {
    expect(threadStripSize(page, viewer, gutter, flow)).toEqual(size);
  });

  it('touches its page, and the pages after it keep one gutter from it', () => {
    const page = { width: 600, height: 800 };
    const map = buildSlotMap(20, 10);
    const measuredPages = new Map([9, 10, 11, 12].map((p) => [p, page] as const));
    const strip = { width: 600, height: 420 };
    const gutter = 16;
    const sizes = slotSizes(measuredPages, map, { size: strip, gutter, flow: 'Vertical', viewScale: 1 });
    expect([...sizes.keys()].sort((a, b) => a - b)).toEqual([9, 10, 11, 12, 13]);
    const grid = new GridLayout({
      count: map.numSlots,
      measured: sizes,
      common: page,
      viewScale: 1,
      gutter,
      flow: 'Vertical',
      continuous: true,
      viewer: { width: 1100, height: 900 },
    });
    // The estimate stays a page's: the strip is not one of the sizes it is made from.
    expect(grid.common).toEqual(page);
    const pageTenEnd = grid.offset(10) + grid.cellLength(10);
    const stripStart = grid.offset(11) - gutter;
    expect(stripStart).toBe(pageTenEnd);
    expect(grid.offset(map.slotOfPage(11))).toBe(stripStart + strip.height + gutter);
    expect(map.pageOfSlot(grid.positionAt(grid.scrollOffsetOf(11)))).toBe(10);
  });

  it('gives the strip no cell when no strip is open, and keeps pages at their own slots', () => {
    const sizes = slotSizes(new Map([[3, { width: 1, height: 2 }]]), buildSlotMap(5, undefined), undefined);
    expect([...sizes]).toEqual([[3, { width: 1, height: 2 }]]);
  });
});
