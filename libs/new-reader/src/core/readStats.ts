/** A page (or EPUB page range) the reader stayed on long enough, waiting for the reader to leave it. */
export interface ReadStatEvent {
  type: 'pageOpened';
  pageStart: number;
  pageEnd: number;
  timeOpened: Date;
}

export interface ReadStatRecord {
  bookID: string;
  userID: string;
  page: number;
  timeOpened: string;
  timeClosed: string;
}

/** One record per page of the waiting statistic, closed at `timeClosed`. */
export function readStatRecords(
  event: ReadStatEvent,
  timeClosed: Date,
  ids: { bookId: string; userId: string },
): ReadStatRecord[] {
  const first = Math.min(event.pageStart, event.pageEnd);
  const last = Math.max(event.pageStart, event.pageEnd);
  const records: ReadStatRecord[] = [];
  for (let page = first; page <= last; page++) {
    records.push({
      bookID: ids.bookId,
      userID: ids.userId,
      page,
      timeOpened: event.timeOpened.toISOString(),
      timeClosed: timeClosed.toISOString(),
    });
  }
  return records;
}
