// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { placeCard, type PlaceCardInput } from './placeCard';

const base: PlaceCardInput = {
  selection: { top: 200, bottom: 220, left: 300, right: 400 },
  cardHeight: 120,
  containerWidth: 800,
  visible: { top: 0, bottom: 600 },
};

describe('placeCard', () => {
  it.each<[string, Partial<PlaceCardInput>, { side: string; top: number }]>([
    ['below the selection when it fits', {}, { side: 'below', top: 228 }],
    ['above when it does not fit below', { selection: { top: 500, bottom: 520, left: 300, right: 400 } }, { side: 'above', top: 372 }],
    // 180 px free above, 70 below: the side with more room, pushed over the selection.
    ['on the side with more room when it fits neither', { cardHeight: 250, selection: { top: 196, bottom: 220, left: 300, right: 400 }, visible: { top: 0, bottom: 298 } }, { side: 'above', top: 8 }],
    ['pushed down over the selection rather than off screen', { cardHeight: 250, selection: { top: 40, bottom: 60, left: 300, right: 400 }, visible: { top: 0, bottom: 290 } }, { side: 'below', top: 32 }],
    ['within what is scrolled into view', { selection: { top: 1200, bottom: 1220, left: 300, right: 400 }, visible: { top: 1000, bottom: 1600 } }, { side: 'below', top: 1228 }],
  ])('%s', (_name, input, expected) => {
    expect(placeCard({ ...base, ...input })).toMatchObject(expected);
  });

  it('is capped to the height on screen', () => {
    expect(placeCard({ ...base, cardHeight: 1000 })).toMatchObject({ top: 8, maxHeight: 584 });
  });

  it.each<[string, number, number, number, number]>([
    ['centred under the selection', 350, 800, 206, 288],
    ['kept 12 px from the left side', 20, 800, 12, 288],
    ['kept 12 px from the right side', 790, 800, 500, 288],
    ['narrower in a narrow container', 150, 200, 12, 176],
  ])('%s', (_name, middle, containerWidth, left, width) => {
    const placed = placeCard({ ...base, containerWidth, selection: { top: 200, bottom: 220, left: middle - 10, right: middle + 10 } });
    expect([placed.left, placed.width]).toEqual([left, width]);
  });
});
