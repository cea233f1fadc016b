import { describe, expect, it } from 'vitest';
import { currentPosition, positionsToRender } from './bufferWindow';

describe('positionsToRender', () => {
  it.each([
    [300, 3, 400, [300, 301, 299, 302, 298, 303, 297]],
    [1, 3, 400, [1, 2, 3, 4]],
    [399, 3, 400, [399, 400, 398, 397, 396]],
    [2, 0, 5, [2]],
    [1, 3, 1, [1]],
    [1, 3, 0, []],
  ])('around %s with buffer %s of %s', (current, buffer, count, expected) => {
    expect(positionsToRender(current, buffer, count)).toEqual(expected);
  });
});

describe('currentPosition', () => {
  it.each([
    ['12', 400, 12],
    [12, 400, 12],
    ['0', 400, 1],
    ['-3', 400, 1],
    ['2.5', 400, 1],
    ['401', 400, 1],
    ['abc', 400, 1],
    ['', 400, 1],
    [undefined, 400, 1],
  ])('place %o of %s pages is position %s', (place, count, expected) => {
    expect(currentPosition(place, count)).toBe(expected);
  });
});
