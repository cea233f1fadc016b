import { describe, expect, it } from 'vitest';
import { clientPageCount, pageWindow } from './pageWindow.ts';

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

describe('pageWindow on wide screens', () => {
  it.each([
    ['few pages show all', 0, 3, range(0, 2)],
    ['the start of a long list', 0, 20, range(0, 8)],
    ['the current page in the middle', 10, 20, range(6, 14)],
    ['near the end the window stays full', 18, 20, range(11, 19)],
    ['the last page', 19, 20, range(11, 19)],
    ['no pages', 0, 0, []],
    ['an index past the end is clamped', 50, 20, range(11, 19)],
  ])('%s', (_name, index, count, expected) => {
    expect(pageWindow(index, count)).toEqual(expected);
  });

  it('never shows more than nine buttons and always the current page', () => {
    for (let count = 1; count <= 30; count++) {
      for (let index = 0; index < count; index++) {
        const pages = pageWindow(index, count);
        expect(pages.length).toBeLessThanOrEqual(9);
        expect(pages).toContain(index);
      }
    }
  });
});

describe('pageWindow on narrow screens', () => {
  it.each([
    ['the first page shows the first five', 0, 20, range(0, 4)],
    ['the second page shows the first five', 1, 20, range(0, 4)],
    ['a middle page shows those within two', 9, 20, range(7, 11)],
    ['one of the last three shows the last six', 17, 20, range(14, 19)],
    ['the last page shows the last six', 19, 20, range(14, 19)],
    ['short lists are not padded', 1, 3, range(0, 2)],
  ])('%s', (_name, index, count, expected) => {
    expect(pageWindow(index, count, true)).toEqual(expected);
  });
});

describe('clientPageCount', () => {
  it.each([
    [25, 10, 3],
    [30, 10, 3],
    [0, 10, 0],
    [1, 50, 1],
  ])('%i rows at %i a page make %i pages', (rows, size, pages) => {
    expect(clientPageCount(rows, size)).toBe(pages);
  });
});
