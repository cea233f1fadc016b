import { describe, expect, it } from 'vitest';
import type { OverlayAnnotation, PathAnnotation } from '@quillmere/data';
import { newPathItem } from './drawingItems';
import { canGroup, canUngroup, groupPaths, itemsInBox, ungroupPath, unionRect } from './groupRules';
import { pathDataFromStrokes, strokesOnPage } from './strokeGeometry';
import type { Point } from './session';

const later = '2026-02-01T00:00:00.000Z';
const drawing = (id: string, made: string, strokes: Point[][], change: Partial<PathAnnotation> = {}, colour = '#1d4ed8', width = 4): PathAnnotation => ({
  ...newPathItem({ id, now: made, userId: 'me', bookId: 'book', pageNumber: 2 }, colour, width, pathDataFromStrokes(strokes, width)),
  ...change,
});
const blue = drawing('blue', '2026-01-01T00:00:00.000Z', [[{ x: 10, y: 10 }, { x: 20, y: 10 }]]);
const red = drawing('red', '2026-01-03T00:00:00.000Z', [[{ x: 100, y: 50 }, { x: 120, y: 60 }]], {}, '#dc2626');
const blue2 = drawing('blue2', '2026-01-02T00:00:00.000Z', [[{ x: 40, y: 40 }, { x: 45, y: 45 }]], {}, '#1D4ED8');

describe('canGroup', () => {
  it.each<[string, OverlayAnnotation[], { ok: boolean; recolours: boolean }]>([
    ['two of the user’s drawings of one colour', [blue, blue2], { ok: true, recolours: false }],
    ['a blue and a red: grouping recolours', [red, blue], { ok: true, recolours: true }],
    ['another width recolours too', [blue, drawing('w', '2026-01-05', [[{ x: 1, y: 1 }, { x: 2, y: 2 }]], {}, '#1d4ed8', 8)], { ok: true, recolours: true }],
    ['one drawing alone', [blue], { ok: false, recolours: false }],
    ['a student’s drawing among them', [blue, { ...blue2, author: 'student' }], { ok: false, recolours: false }],
    ['drawings on two pages', [blue, { ...blue2, location: { pageNumber: 3 } }], { ok: false, recolours: false }],
    ['one shared with a cloud, one private', [blue, { ...blue2, visibleInClouds: ['c1'] }], { ok: false, recolours: false }],
    ['the same clouds in another order share alike', [{ ...blue, visibleInClouds: ['c2', 'c1'] }, { ...blue2, visibleInClouds: ['c1', 'c2'] }], { ok: true, recolours: false }],
    ['one under review', [blue, { ...blue2, moderation: { status: 'Pending' } }], { ok: false, recolours: false }],
    ['a text box among them', [blue, { ...blue2, type: 'OverlayText' } as unknown as OverlayAnnotation], { ok: false, recolours: false }],
    ['a drawing whose strokes cannot be read', [blue, { ...blue2, data: { ...blue2.data, rect: undefined as never } }], { ok: false, recolours: false }],
  ])('%s', (_name, items, check) => expect(canGroup(items, 'me')).toEqual(check));
});

describe('groupPaths', () => {
  it('keeps the oldest with every stroke where it was, and deletes the others', () => {
    const writes = groupPaths([red, blue], later);
    expect(writes.map((write) => [write.id, write.anno === null])).toEqual([
      ['blue', false],
      ['red', true],
    ]);
    const kept = writes[0]!.anno!;
    expect(kept.data.stroke).toBe('#1d4ed8');
    expect(kept.clientUpdated).toBe(later);
    expect(strokesOnPage(kept.data)).toEqual([...strokesOnPage(blue.data), ...strokesOnPage(red.data)]);
  });
});

describe('ungroupPath', () => {
  const three = drawing('three', '2026-01-01T00:00:00.000Z', [
    [{ x: 0, y: 0 }, { x: 10, y: 0 }],
    [{ x: 50, y: 50 }, { x: 60, y: 60 }],
    [{ x: 90, y: 10 }, { x: 95, y: 12 }],
  ], { visibleInClouds: ['c1'], moderation: { status: 'Approved' } });

  it('gives one drawing per stroke: the first keeps the id, the others are new and unreviewed', () => {
    let n = 0;
    const parts = ungroupPath(three, () => `new${++n}`, later);
    expect(parts.map((part) => part.id)).toEqual(['three', 'new1', 'new2']);
    expect(parts[0]!.moderation).toEqual({ status: 'Approved' });
    expect(parts[0]!.created).toBe(three.created);
    for (const part of parts.slice(1)) {
      expect(part.moderation).toBeUndefined();
      expect([part.created, part.clientCreated, part.visibleInClouds, part.data.stroke]).toEqual([later, later, ['c1'], '#1d4ed8']);
    }
    expect(parts.map((part) => strokesOnPage(part.data))).toEqual(strokesOnPage(three.data).map((stroke) => [stroke]));
    expect(parts[1]!.data.rect).toEqual({ x: 48, y: 48, width: 14, height: 14 });
  });

  it.each<[string, PathAnnotation, boolean]>([
    ['the user’s drawing of three strokes', three, true],
    ['a drawing of one stroke', blue, false],
    ['another person’s drawing', { ...three, author: 'student' }, false],
  ])('can ungroup %s: %s', (_name, item, can) => expect(canUngroup(item, 'me')).toBe(can));
});

describe('the lasso’s box', () => {
  it('picks what overlaps strictly, oldest first', () => {
    // blue's rect is 8..22 × 8..12; red's 98..122 × 48..62; blue2's 38..47 × 38..47.
    expect(itemsInBox([red, blue, blue2], { x: 20, y: 0, width: 80, height: 60 }).map((item) => item.id)).toEqual(['blue', 'blue2', 'red']);
    expect(itemsInBox([red, blue, blue2], { x: 22, y: 0, width: 10, height: 30 })).toEqual([]);
  });

  it('unionRect covers every rect', () => {
    expect(unionRect([blue.data.rect, red.data.rect])).toEqual({ x: 8, y: 8, width: 114, height: 54 });
    expect(unionRect([])).toBeUndefined();
  });
});

