import { isLaidBlock, type LaidBlock, type LaidItem } from './text/layout';

/**
 * Which pages reader view fetches, and what it shows of the flow for one page. Pure rules; the
 * screen keeps the fetched pages.
 */

/** A page's text is tried this many times before it counts as having no text for now. */
export const PAGE_TRIES = 3;

/** The wait before trying a page again: 1000 ms after the first failure, 2000 ms after the second. */
export const retryDelay = (failures: number): number => 500 * 2 ** failures;

/** The page a page's last paragraph runs into (the page itself when it runs into none). */
export function runOnPage(items: readonly LaidItem[], page: number): number {
  const own = itemsStartingOn(items, page);
  const last = own[own.length - 1];
  return last ? last.parts[last.parts.length - 1].page : page;
}

/**
 * The pages to fetch for the page shown: itself, its neighbours, the page after the one its last
 * paragraph runs into, and the page two ahead; within the book, each once.
 */
export function pagesToFetch(shown: number, numPages: number, runOn: number): number[] {
  const wanted = [shown, shown - 1, shown + 1, runOn + 1, shown + 2];
  return [...new Set(wanted)].filter((page) => page >= 1 && page <= numPages);
}

/** The items whose first part lies on the page: a paragraph shows whole where it starts. */
export function itemsStartingOn(items: readonly LaidItem[], page: number): LaidBlock[] {
  return items.filter((item): item is LaidBlock => isLaidBlock(item) && item.parts[0].page === page);
}

/** The page a paragraph carried onto this page starts on, when no item starts on it. */
export function carriedFromInFlow(items: readonly LaidItem[], page: number): number | undefined {
  for (const item of items) {
    if (isLaidBlock(item) && item.parts[0].page < page && item.parts.some((part) => part.page === page)) return item.parts[0].page;
  }
  return undefined;
}
