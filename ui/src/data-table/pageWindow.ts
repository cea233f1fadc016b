/** The most page buttons the footer shows at once. */
export const MAX_PAGE_BUTTONS = 9;

/**
 * The page indexes (from 0) whose buttons the footer shows.
 *
 * Wide screens get a window of at most nine pages around the current one, shifted inwards near
 * either end so that it stays full. Narrow screens have room for fewer: the pages within two of
 * the current one, the first five on one of the first two pages, or the last six on one of the
 * last three.
 */
export function pageWindow(pageIndex: number, pageCount: number, narrow = false): number[] {
  if (pageCount <= 0) return [];
  const current = Math.min(Math.max(pageIndex, 0), pageCount - 1);
  let start: number;
  let end: number; // exclusive
  if (narrow) {
    if (current < 2) {
      start = 0;
      end = 5;
    } else if (current >= pageCount - 3) {
      start = pageCount - 6;
      end = pageCount;
    } else {
      start = current - 2;
      end = current + 3;
    }
  } else {
    const half = Math.floor(MAX_PAGE_BUTTONS / 2);
    start = Math.max(Math.min(current - half, pageCount - MAX_PAGE_BUTTONS), 0);
    end = start + MAX_PAGE_BUTTONS;
  }
  start = Math.max(start, 0);
  end = Math.min(end, pageCount);
  return Array.from({ length: end - start }, (_, i) => start + i);
}

/** Client paging: the rows divided by the page size, rounded up. */
export function clientPageCount(rowCount: number, pageSize: number): number {
  return pageSize > 0 ? Math.ceil(rowCount / pageSize) : 0;
}
