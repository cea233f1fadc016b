import { useMemo, useRef } from 'react';
import { useDocumentWithExtras } from '../../core/DocumentWithExtrasContext';
import { useEpubDocument } from '../../epub/EpubDocumentContext';
import { epubPageOfCfi, epubPageStarts } from '../../epub/pages';
import { loadEpubCarriedFrom, loadEpubPageBlocks, type EpubTextBook } from '../text/epubText';
import { wholePage, type ReaderSource } from './readerSource';

/** Where the EPUB pages show now: the first place on screen, as the renderer reports it. */
function shownCfi(rendition: { currentLocation(): unknown } | undefined): string | undefined {
  try {
    const location = rendition?.currentLocation() as { start?: { cfi?: unknown } } | undefined;
    return typeof location?.start?.cfi === 'string' ? location.start.cfi : undefined;
  } catch {
    return undefined;
  }
}

/**
 * The open EPUB as reader view's source, once the book is shown and its page starts are known.
 * The pages are the reader's page count; the reader's place is kept as the page's start CFI.
 */
export function useEpubReaderSource(): ReaderSource | undefined {
  const { location, setLocation, type } = useDocumentWithExtras();
  const epub = useEpubDocument();
  const live = useRef({ location, setLocation });
  live.current = { location, setLocation };

  // The book is handed over once shown, its page starts known; a book whose pages could not be made has none.
  const pagesKnown = !!epub && epubPageStarts(epub.book).length > 0;
  return useMemo(() => {
    if (type !== 'EPUB' || !epub || !pagesKnown) return undefined;
    const { book, rendition } = epub;
    const starts = epubPageStarts(book);
    const textBook = book as unknown as EpubTextBook;
    const pageIndexer = { rendition, pageIndexOf: (cfi: string) => (epubPageOfCfi(book, cfi) ?? 1) - 1 };
    // The place the reader keeps for an EPUB is the page's index from 0.
    const keptPage = () => {
      const index = wholePage(live.current.location);
      return index === undefined ? undefined : index + 1;
    };
    const currentPage = () => epubPageOfCfi(book, shownCfi(rendition)) ?? keptPage();
    return {
      key: book,
      kind: 'EPUB',
      numPages: starts.length,
      labelOf: (page: number) => String(page),
      load: (page: number) => loadEpubPageBlocks(textBook, page),
      joinsPages: false,
      currentPage,
      pageOf: (place: string | number) => (typeof place === 'string' && place.includes('epubcfi(') ? epubPageOfCfi(book, place) : wholePage(place)),
      follow: (page: number) => {
        const start = starts[page - 1];
        // Against the kept place, not the pages', which stay where they were while reader view is open.
        if (!start || keptPage() === page) return;
        // The view's end is the next page's start; the last page ends where it starts.
        live.current.setLocation(start, pageIndexer, starts[page] ?? start);
      },
      locationOf: (page: number) => starts[page - 1] ?? starts[0],
      carriedFrom: (page: number) => loadEpubCarriedFrom(textBook, page),
    } satisfies ReaderSource;
    // The place is read through the ref, so the source stays while the reader moves.
  }, [type, epub, pagesKnown]);
}
