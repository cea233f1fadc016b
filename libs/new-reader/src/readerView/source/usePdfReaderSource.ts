import { useMemo, useRef } from 'react';
import { useDocumentWithExtras } from '../../core/DocumentWithExtrasContext';
import { loadPageBlocks } from '../text/pdfText';
import { wholePage, type ReaderSource } from './readerSource';

/** The open PDF as reader view's source, once the document is open. */
export function usePdfReaderSource(): ReaderSource | undefined {
  const { pdfDocument, extras, location, setLocation, type } = useDocumentWithExtras();
  const live = useRef({ location, setLocation, labels: extras.labels });
  live.current = { location, setLocation, labels: extras.labels };

  return useMemo(() => {
    if (type !== 'PDF' || !pdfDocument) return undefined;
    const labelOf = (page: number) => live.current.labels?.[page - 1]?.label ?? String(page);
    return {
      key: pdfDocument,
      kind: 'PDF',
      numPages: pdfDocument.numPages,
      labelOf,
      load: (page: number) => loadPageBlocks(pdfDocument, page, labelOf(page)),
      joinsPages: true,
      currentPage: () => wholePage(live.current.location),
      pageOf: (place: string | number) => wholePage(place),
      follow: (page: number) => {
        if (wholePage(live.current.location) !== page) live.current.setLocation(String(page));
      },
      locationOf: (page: number) => String(page),
      pageOfContentsEntry: async (item) => {
        let destination = item.dest;
        if (typeof destination === 'string') destination = await pdfDocument.getDestination(destination).catch(() => null);
        if (!Array.isArray(destination)) return undefined;
        const [ref] = destination as unknown[];
        const index =
          typeof ref === 'number' ? ref : await pdfDocument.getPageIndex(ref as Parameters<typeof pdfDocument.getPageIndex>[0]).catch(() => undefined);
        return index === undefined ? undefined : index + 1;
      },
    } satisfies ReaderSource;
    // The labels arrive after the document; they are read through the ref, so the source stays.
  }, [pdfDocument, type]);
}
