import { pageBlocks } from './blocks';
import { marginKeys } from './furniture';
import type { PdfTextItem } from './lines';
import type { ReaderBlock } from './runs';

/** What rebuilding needs of a PDF document: its pages' text content and view boxes. */
export interface PdfTextDocument {
  numPages: number;
  getPage(pageNumber: number): Promise<{
    view: readonly number[];
    getTextContent(): Promise<{ items: readonly unknown[] }>;
  }>;
}

/** A page's text items that carry a string, and its view box's height and lower edge. */
export interface RawPageText {
  items: PdfTextItem[];
  pageHeight: number;
  pageBottom: number;
}

/** Running heads and footers are compared with this many pages either side. */
export const NEIGHBOUR_PAGES = 2;

const rawTexts = new WeakMap<PdfTextDocument, Map<number, Promise<RawPageText>>>();

const carriesString = (item: unknown): item is PdfTextItem =>
  typeof item === 'object' && item !== null && typeof (item as { str?: unknown }).str === 'string' && Array.isArray((item as { transform?: unknown }).transform);

/**
 * A page's raw text, fetched once per document and page. A failed fetch is forgotten, so the
 * page is tried again the next time it is asked for.
 */
export function rawPageText(doc: PdfTextDocument, pageNumber: number): Promise<RawPageText> {
  let pages = rawTexts.get(doc);
  if (!pages) rawTexts.set(doc, (pages = new Map()));
  const cached = pages.get(pageNumber);
  if (cached) return cached;
  const fetched = (async () => {
    const page = await doc.getPage(pageNumber);
    const content = await page.getTextContent();
    const [, y0 = 0, , y1 = 0] = page.view;
    return { items: content.items.filter(carriesString), pageHeight: Math.abs(y1 - y0), pageBottom: Math.min(y0, y1) };
  })();
  pages.set(pageNumber, fetched);
  fetched.catch(() => {
    if (pages.get(pageNumber) === fetched) pages.delete(pageNumber);
  });
  return fetched;
}

/**
 * A PDF page's paragraphs and headings. The margin lines of the pages up to two either side
 * tell the running heads and footers; a neighbour that cannot be read only weakens that.
 */
export async function loadPageBlocks(doc: PdfTextDocument, pageNumber: number, pageLabel?: string): Promise<ReaderBlock[]> {
  const neighbours: number[] = [];
  for (let other = pageNumber - NEIGHBOUR_PAGES; other <= pageNumber + NEIGHBOUR_PAGES; other++) {
    if (other !== pageNumber && other >= 1 && other <= doc.numPages) neighbours.push(other);
  }
  const [own, ...around] = await Promise.all([
    rawPageText(doc, pageNumber),
    ...neighbours.map((other) => rawPageText(doc, other).catch(() => undefined)),
  ]);
  const repeatedMargins = new Set<string>();
  for (const text of around) {
    if (text) for (const key of marginKeys(text.items, text.pageHeight, text.pageBottom)) repeatedMargins.add(key);
  }
  return pageBlocks(own.items, {
    page: pageNumber,
    pageHeight: own.pageHeight,
    pageBottom: own.pageBottom,
    pageLabel,
    repeatedMargins,
  });
}
