import type { ReadStatRecord } from '@quillmere/new-reader';
import { describe, expect, it } from 'vitest';
import { readStatRanges } from './readStatRanges';

const record = (page: number, timeOpened = '2024-05-06T07:00:05.000Z', timeClosed = '2024-05-06T07:00:09.000Z'): ReadStatRecord => ({
  bookID: 'b1',
  userID: 'u1',
  page,
  timeOpened,
  timeClosed,
});

describe('read statistics handed to the store', () => {
  it('turns the pages of one visible range into one range, whatever their order', () => {
    expect(readStatRanges([record(6), record(4), record(5)])).toEqual([
      { pageStart: 4, pageEnd: 6, timeOpened: '2024-05-06T07:00:05.000Z', timeClosed: '2024-05-06T07:00:09.000Z' },
    ]);
  });

  it('keeps pages apart that are not neighbours or were not read at the same times', () => {
    const ranges = readStatRanges([record(2), record(9), record(3, '2024-05-06T07:01:00.000Z')]);
    expect(ranges.map(({ pageStart, pageEnd }) => [pageStart, pageEnd])).toEqual([
      [2, 2],
      [9, 9],
      [3, 3],
    ]);
  });
});
