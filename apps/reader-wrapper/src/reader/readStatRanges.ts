import type { ReadStatRecord } from '@quillmere/new-reader';

/** One read statistic as the store's `createReadStat` takes it: a run of pages read together. */
export interface ReadStatRange {
  pageStart: number;
  pageEnd: number;
  timeOpened: string;
  timeClosed: string;
}

/**
 * The reader hands over one record per page; the store expands a page range itself and fills in
 * the book and the user from its own state. Pages that follow each other with the same open and
 * close times are one range, so the server receives exactly the records the reader made.
 */
export function readStatRanges(records: readonly ReadStatRecord[]): ReadStatRange[] {
  const sorted = [...records].sort(
    (a, b) => a.timeOpened.localeCompare(b.timeOpened) || a.timeClosed.localeCompare(b.timeClosed) || a.page - b.page,
  );
  const ranges: ReadStatRange[] = [];
  for (const record of sorted) {
    const last = ranges[ranges.length - 1];
    if (last && last.timeOpened === record.timeOpened && last.timeClosed === record.timeClosed && record.page <= last.pageEnd + 1) {
      last.pageEnd = Math.max(last.pageEnd, record.page);
      continue;
    }
    ranges.push({ pageStart: record.page, pageEnd: record.page, timeOpened: record.timeOpened, timeClosed: record.timeClosed });
  }
  return ranges;
}
