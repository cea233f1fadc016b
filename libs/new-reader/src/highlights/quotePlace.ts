import type { ReaderViewTarget } from '../readerView/ReaderViewProvider';

const isPage = (page: number | undefined): page is number => typeof page === 'number' && Number.isInteger(page) && page >= 1;

/**
 * The PDF page the card's quote is on: the new selection's, else the open highlight's. An EPUB
 * quote has none here (its page is found from its CFI).
 */
export function quotePdfPage(isPdf: boolean, selectionPage: number | undefined, highlightPage: number | undefined): number | undefined {
  if (!isPdf) return undefined;
  const page = selectionPage ?? highlightPage;
  return isPage(page) ? page : undefined;
}

/**
 * Where reader view opens for the card's quote: an EPUB's page from its CFI (the reader's pages,
 * counted from 1), or the PDF page, with the quote to find there. Without a page it just opens.
 */
export function readerViewTarget({
  isEpub,
  pdfPage,
  cfi,
  pageOfCfi,
  quote,
}: {
  isEpub: boolean;
  pdfPage: number | undefined;
  cfi: string | undefined;
  pageOfCfi: (cfi: string) => number | undefined;
  quote: string;
}): ReaderViewTarget | undefined {
  const page = isEpub ? (cfi ? pageOfCfi(cfi) : undefined) : pdfPage;
  if (!isPage(page)) return undefined;
  const text = quote.trim();
  return text ? { page, text } : { page };
}
