import { describe, expect, it } from 'vitest';
import { readStatRecords } from './readStats';

describe('readStatRecords', () => {
  it('makes one record per page of the range', () => {
    const opened = new Date('2026-03-01T10:00:05Z');
    const closed = new Date('2026-03-01T10:00:09Z');
    const records = readStatRecords({ type: 'pageOpened', pageStart: 4, pageEnd: 6, timeOpened: opened }, closed, {
      bookId: 'b1',
      userId: 'u1',
    });
    expect(records.map((r) => r.page)).toEqual([4, 5, 6]);
    expect(records[0]).toEqual({
      bookID: 'b1',
      userID: 'u1',
      page: 4,
      timeOpened: '2026-03-01T10:00:05.000Z',
      timeClosed: '2026-03-01T10:00:09.000Z',
    });
  });
});
