import type { Bookmark } from '@quillmere/data';

/** The label a bookmark's row shows: the viewer's page label for it, else its stored place. */
export function bookmarkLabel(bookmark: Pick<Bookmark, 'id' | 'location'>, labels: Record<string, string>): string {
  return labels[bookmark.id] ?? bookmark.location;
}

function pageNumber(label: string): number | undefined {
  const page = Number.parseInt(label, 10);
  return Number.isNaN(page) ? undefined : page;
}

/**
 * Bookmarks by page, smallest first, by their labels read as whole numbers. A bookmark whose label
 * is no number (an EPUB place not labelled yet, a roman numeral) goes after the numbered ones;
 * bookmarks on the same page, and those without a number, keep the list's order. Comparing such
 * a bookmark as equal to everything instead would make the order depend on the sort's steps.
 */
export function sortBookmarks<B extends Pick<Bookmark, 'id' | 'location'>>(bookmarks: readonly B[], labels: Record<string, string>): B[] {
  const numbered: { bookmark: B; page: number }[] = [];
  const others: B[] = [];
  for (const bookmark of bookmarks) {
    const page = pageNumber(bookmarkLabel(bookmark, labels));
    if (page === undefined) others.push(bookmark);
    else numbered.push({ bookmark, page });
  }
  // Array sort is stable, so equal pages stay in the list's order.
  numbered.sort((a, b) => a.page - b.page);
  return [...numbered.map((entry) => entry.bookmark), ...others];
}
