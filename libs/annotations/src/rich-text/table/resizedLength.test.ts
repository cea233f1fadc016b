import { describe, expect, it } from 'vitest';
import { MIN_COLUMN_WIDTH, MIN_ROW_HEIGHT, resizedLength } from './TableCellResizer';

describe('a dragged table edge', () => {
  it.each([
    ['a column widened at zoom 1', 200, 40, 1, MIN_COLUMN_WIDTH, 240],
    ['a column dragged far narrower stops at its minimum', 200, -180, 1, MIN_COLUMN_WIDTH, 92],
    ['the movement is taken in the editor pixels at zoom 2', 200, 40, 2, MIN_COLUMN_WIDTH, 220],
    ['a row dragged shorter stops at its minimum', 40, -30, 1, MIN_ROW_HEIGHT, 33],
    ['a zoom the page cannot report counts as 1', 100, 10, 0, MIN_ROW_HEIGHT, 110],
  ])('%s', (_, current, delta, zoom, min, expected) => {
    expect(resizedLength(current, delta, zoom, min)).toBe(expected);
  });
});
