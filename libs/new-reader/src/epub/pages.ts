import type { Book } from 'epubjs';
import { rendererCfiCompare, type CfiCompare } from './renderer';

/** Characters per page: page numbers, read statistics and annotations' pages all rest on it. */
export const EPUB_PAGE_BREAK = 1000;

const startsByBook = new WeakMap<object, readonly string[]>();

/** Records the page starts a book was given (loaded from the server or generated). */
export function setEpubPageStarts(book: object, starts: readonly string[]): void {
  startsByBook.set(book, starts);
}

/** The page-start CFIs of an open book, in order; empty before its pages are known. */
export function epubPageStarts(book: Book | object | undefined): readonly string[] {
  return (book && startsByBook.get(book)) || [];
}

/**
 * The page number from 1 on which a place falls: the last page whose start is at or before it,
 * found by binary search with the renderer's CFI comparison (at least 1). None without pages or
 * a place, for a text that holds no CFI, or when the comparison fails on it.
 *
 * The renderer's own location lookup is not used: it answers where the place would be inserted
 * among the starts, which is a page's index from 0 for the page's own start but the next page's
 * number for every other place on the page.
 */
export function pageOfCfi(
  starts: readonly string[] | undefined,
  cfi: string | undefined | null,
  compare: CfiCompare | undefined = rendererCfiCompare(),
): number | undefined {
  if (!starts || starts.length === 0 || !cfi || !cfi.includes('epubcfi(') || !compare) return undefined;
  let low = 0;
  let high = starts.length - 1;
  let last = -1;
  try {
    while (low <= high) {
      const middle = (low + high) >> 1;
      const order = compare(starts[middle], cfi);
      if (typeof order !== 'number' || Number.isNaN(order)) return undefined;
      if (order <= 0) {
        last = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
  } catch {
    return undefined;
  }
  return Math.max(1, last + 1);
}

/** The page number from 1 of a place in an open book. */
export function epubPageOfCfi(book: Book | object | undefined, cfi: string | undefined | null): number | undefined {
  return pageOfCfi(epubPageStarts(book), cfi);
}

/** The start CFI of a page given by its number from 1 (0 counts as 1); none past the last page. */
export function pageStartCfi(starts: readonly string[], pageNumber: number): string | undefined {
  if (!Number.isFinite(pageNumber)) return undefined;
  return starts[Math.max(0, Math.trunc(pageNumber) - 1)];
}

/**
 * A saved page list as the server holds it: a JSON array of CFI texts. Anything else (not JSON,
 * not an array, an entry that is no CFI, an empty list) is no list, and the pages are made again.
 */
export function parseSavedPages(saved: unknown): string[] | undefined {
  if (typeof saved !== 'string' || saved.trim() === '') return undefined;
  let list: unknown;
  try {
    list = JSON.parse(saved);
  } catch {
    return undefined;
  }
  if (!Array.isArray(list) || list.length === 0) return undefined;
  if (!list.every((entry) => typeof entry === 'string' && entry.startsWith('epubcfi(') && entry.endsWith(')'))) return undefined;
  return list as string[];
}

/** Where a place given as digits only (a page number from 1) lies: that page's start CFI. */
export function isPageNumberPlace(place: string | number | undefined | null): boolean {
  return typeof place === 'number' ? Number.isInteger(place) : typeof place === 'string' && /^\d+$/.test(place.trim());
}

/**
 * The place a book opens at, first match wins: the link's place when it is a CFI; a page number
 * from 1 (digits only) as that page's start; the saved view state's CFI; else none (the beginning).
 */
export function epubInitialPlace(
  initialLocation: string | undefined,
  savedLocation: string | undefined,
  starts: readonly string[],
): string | undefined {
  if (initialLocation?.includes('epubcfi(')) return initialLocation;
  // A page the book does not have opens at the beginning.
  if (initialLocation !== undefined && isPageNumberPlace(initialLocation)) return pageStartCfi(starts, Number(initialLocation.trim()));
  if (savedLocation?.includes('epubcfi(')) return savedLocation;
  return undefined;
}
