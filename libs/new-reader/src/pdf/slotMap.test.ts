import { describe, expect, it } from 'vitest';
import { buildSlotMap } from './slotMap';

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
