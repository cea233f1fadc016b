import type { PageLabel } from '@quillmere/data';

/** What the reader slice holds about the open book's pages. */
export interface PageLabelSource {
  pageLabels?: readonly PageLabel[] | null;
  /** Labels keyed by their value; the viewers write whole labels, older writers bare label texts. */
  pageLabelsByLocation?: Record<string, PageLabel | string> | null;
  numPages: number;
}

/**
 * The labels of the book's pages in page order: the reader slice's own, else "1" to the number of
 * pages. A book without printed labels still gets one label per page, so the page box and the
 * slider always have something to show and look up.
 */
export function readerPageLabels({ pageLabels, pageLabelsByLocation, numPages }: PageLabelSource): PageLabel[] {
  if (pageLabels && pageLabels.length > 0) return [...pageLabels];
  const byLocation = Object.entries(pageLabelsByLocation ?? {});
  if (byLocation.length > 0) {
    return byLocation
      .map(([value, entry]) => (typeof entry === 'string' ? { value, label: entry } : entry))
      .sort((a, b) => Number(a.value) - Number(b.value));
  }
  return Array.from({ length: Math.max(0, numPages) }, (_, i) => ({ value: String(i + 1), label: String(i + 1) }));
}

/** The label typed into the page box: the trimmed text, ignoring case. */
export function findPageLabel(labels: readonly PageLabel[], text: string): PageLabel | undefined {
  const wanted = text.trim().toLowerCase();
  if (!wanted) return undefined;
  return labels.find((label) => label.label.trim().toLowerCase() === wanted);
}

export function pageLabelNotFound(text: string): string {
  return `Page label '${text}' could not be found`;
}

/**
 * The page number the bar shows, from 1: a PDF's place is its page; an EPUB's place is a page
 * index from 0.
 */
export function shownPageIndex(type: string | undefined, location: string | undefined): number {
  const place = Number(location);
  if (type === 'EPUB') return Number.isFinite(place) && location ? place + 1 : 1;
  return Number.isFinite(place) && location ? place : 1;
}
