import { describe, expect, it } from 'vitest';
import type { PathAnnotation } from '@quillmere/data';
import { newPathItem } from './drawingItems';
import {
  appendStroke,
  eraseAlong,
  eraserReach,
  joinsDrawing,
  pathDataFromStrokes,
  round2,
  simplifyStroke,
  strokesOnPage,
  type DrawingRun,
  type NewStroke,
} from './strokeGeometry';
import type { Point } from './session';

const origin = { id: 'd1', now: '2026-01-01T00:00:00.000Z', userId: 'me', bookId: 'book', pageNumber: 3 };
const drawing = (strokes: Point[][], width = 4, colour = '#000000'): PathAnnotation =>
  newPathItem(origin, colour, width, pathDataFromStrokes(strokes, width));

describe('round2', () => {
  it.each([
    [0.125, 0.13],
    [-0.125, -0.12],
    [3.14159, 3.14],
    [-0.001, 0],
    [12, 12],
  ])('%f → %f', (value, rounded) => expect(Object.is(round2(value), rounded)).toBe(true));
});

describe('simplifyStroke', () => {
  it.each<[string, Point[], Point[]]>([
    ['a tap becomes a dot 0.01 long', [{ x: 5, y: 5 }], [{ x: 5, y: 5 }, { x: 5.01, y: 5.01 }]],
    ['a stroke that never moved is a tap', [{ x: 5, y: 5 }, { x: 5, y: 5 }, { x: 5.001, y: 5 }], [{ x: 5, y: 5 }, { x: 5.01, y: 5.01 }]],
    ['two points are only rounded', [{ x: 1.234, y: 2 }, { x: 1.5, y: 2.005 }], [{ x: 1.23, y: 2 }, { x: 1.5, y: 2.01 }]],
    [
      'points closer than 0.75 to the last kept one go, the last always stays',
      [{ x: 0, y: 0 }, { x: 0.5, y: 0 }, { x: 0.8, y: 0 }, { x: 1.2, y: 0 }, { x: 1.3, y: 0 }],
      [{ x: 0, y: 0 }, { x: 0.8, y: 0 }, { x: 1.3, y: 0 }],
    ],
    ['points that are not numbers are left out', [{ x: NaN, y: 0 }, { x: 1, y: 1 }, { x: 4, y: Infinity }, { x: 3, y: 3 }], [{ x: 1, y: 1 }, { x: 3, y: 3 }]],
    ['nothing stays nothing', [], []],
  ])('%s', (_name, points, kept) => expect(simplifyStroke(points)).toEqual(kept));
});

describe('pathDataFromStrokes', () => {
  it('pads the strokes’ box by half the width and makes the points relative to it', () => {
    expect(pathDataFromStrokes([[{ x: 10, y: 10 }, { x: 20, y: 30 }], [{ x: 15.555, y: 5 }]], 4)).toEqual({
      rect: { x: 8, y: 3, width: 14, height: 29 },
      paths: [{ points: [{ x: 2, y: 7 }, { x: 12, y: 27 }] }, { points: [{ x: 7.56, y: 2 }] }],
    });
  });

  it('gives a zero rect and no paths without points', () => {
    expect(pathDataFromStrokes([[], []], 4)).toEqual({ rect: { x: 0, y: 0, width: 0, height: 0 }, paths: [] });
  });

  it('appending keeps the earlier strokes where they were on the page', () => {
    const before = drawing([[{ x: 10, y: 10 }, { x: 20, y: 10 }]]);
    const after = appendStroke(before.data, [{ x: 0, y: 40 }, { x: 5, y: 45 }]);
    expect(strokesOnPage({ ...before.data, ...after })).toEqual([
      [{ x: 10, y: 10 }, { x: 20, y: 10 }],
      [{ x: 0, y: 40 }, { x: 5, y: 45 }],
    ]);
    expect(after.rect).toEqual({ x: -2, y: 8, width: 24, height: 39 });
  });
});

describe('joinsDrawing', () => {
  const existing = drawing([[{ x: 100, y: 100 }, { x: 200, y: 100 }]]);
  const run: DrawingRun = { id: 'd1', pageNumber: 3, colour: '#000000', width: 4, lastStrokeAt: 10_000 };
  const stroke: NewStroke = { pageNumber: 3, colour: '#000000', width: 4, startedAt: 11_500, first: { x: 150, y: 140 } };
  const broken = { ...existing, data: { ...existing.data, rect: undefined as never } };
  const noPaths = { ...existing, data: { ...existing.data, paths: [] } };

  it.each<[string, DrawingRun | undefined, PathAnnotation | null, Partial<NewStroke>, boolean]>([
    ['the same pen within 1500 ms and 40 units joins', run, existing, {}, true],
    ['inside the rect joins', run, existing, { first: { x: 150, y: 100 } }, true],
    ['1501 ms after the last stroke does not', run, existing, { startedAt: 11_501 }, false],
    ['50 units from the rect does not', run, existing, { first: { x: 150, y: 152 } }, false],
    ['another colour does not', run, existing, { colour: '#dc2626' }, false],
    ['another width does not', run, existing, { width: 8 }, false],
    ['another page does not', run, existing, { pageNumber: 4 }, false],
    ['no run does not', undefined, existing, {}, false],
    ['a deleted drawing does not', run, { ...existing, deleted: true }, {}, false],
    ['a drawing gone does not', run, null, {}, false],
    ['a drawing without a rect is skipped', run, broken, {}, false],
    ['a drawing without strokes is skipped', run, noPaths, {}, false],
    ['a first point that is not a number does not', run, existing, { first: { x: NaN, y: 100 } }, false],
  ])('%s', (_name, theRun, item, change, joins) => expect(joinsDrawing(theRun, item, { ...stroke, ...change })).toBe(joins));
});

describe('eraseAlong', () => {
  const line = drawing([[{ x: 0, y: 10 }, { x: 100, y: 10 }]], 2);

  it('cuts a stroke through its middle into the pieces either side, rect rebuilt', () => {
    const erased = eraseAlong(line.data, { x: 50, y: 10 }, 5)!;
    const strokes = strokesOnPage(erased);
    expect(strokes).toHaveLength(2);
    expect(strokes[0]![0]).toEqual({ x: 0, y: 10 });
    expect(strokes[0]!.at(-1)!.x).toBeLessThan(44);
    expect(strokes[1]![0]!.x).toBeGreaterThan(56);
    expect(strokes[1]!.at(-1)).toEqual({ x: 100, y: 10 });
    expect(erased.rect).toEqual({ x: -1, y: 9, width: 102, height: 2 });
  });

  it('deletes a drawing when nothing is left, and drops pieces shorter than two points', () => {
    const short = drawing([[{ x: 10, y: 10 }, { x: 14, y: 10 }]], 2);
    expect(eraseAlong(short.data, { x: 12, y: 10 }, 5)).toBeNull();
    const dot = drawing([simplifyStroke([{ x: 10, y: 10 }])], 2);
    expect(eraseAlong(dot.data, { x: 11, y: 11 }, 5)).toBeNull();
  });

  it('cuts only the strokes it passes over', () => {
    const two = drawing([[{ x: 0, y: 10 }, { x: 100, y: 10 }], [{ x: 0, y: 80 }, { x: 100, y: 80 }]], 2);
    const strokes = strokesOnPage(eraseAlong(two.data, { x: 0, y: 80 }, 5)!);
    expect(strokes[0]).toEqual([{ x: 0, y: 10 }, { x: 100, y: 10 }]);
    expect(strokes[1]![0]!.x).toBeGreaterThan(6);
  });

  it.each<[string, PathAnnotation['data'], Point]>([
    ['a point beyond reach of the rect', line.data, { x: 50, y: 30 }],
    ['a point inside the rect but away from every stroke', drawing([[{ x: 0, y: 0 }, { x: 100, y: 100 }]], 2).data, { x: 90, y: 10 }],
    ['a drawing without a rect', { ...line.data, rect: undefined as never }, { x: 50, y: 10 }],
    ['a drawing with no strokes', { ...line.data, paths: [] }, { x: 50, y: 10 }],
    ['a point that is not a number', line.data, { x: NaN, y: 10 }],
  ])('leaves the drawing as it is for %s', (_name, data, point) => expect(eraseAlong(data, point, 5)).toBe(data));

  it('skips stored points that are not numbers', () => {
    const data = { ...line.data, paths: [{ points: [{ x: 1, y: 1 }, { x: NaN, y: 1 }, { x: 101, y: 1 }] }] };
    expect(strokesOnPage(eraseAlong(data, { x: 51, y: 11 }, 5)!)).toHaveLength(2);
  });
});

describe('eraserReach', () => {
  it.each([
    [2, 6],
    [4, 10],
    [8, 18],
  ])('width %d reaches %d px', (width, reach) => expect(eraserReach(width)).toBe(reach));
});
