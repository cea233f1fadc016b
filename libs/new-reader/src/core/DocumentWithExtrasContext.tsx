import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import type { ErrorType, FindController, PageLabel, TOCItem } from '@quillmere/data';
import { areaLogger, trackEvent } from '@quillmere/common';
import { usePDFDocument } from '../pdf/usePDFDocument';
import { createPdfExtras, type PdfExtras } from '../pdf/pdfExtras';
import { makePageLabels } from '../pdf/makePageLabels';
import type { PdfData } from '../pdf/pdfSource';
import type { Point } from '../pdf/zoomInput';
import { PlaceTracker } from './placeTracker';
import { readStatRecords } from './readStats';
import { useReaderBindings } from './readerBindings';

const log = areaLogger('reader');

export type DocumentData = PdfData;

/**
 * What the EPUB viewer passes as the rendition of a change of place: it knows the page starts,
 * so it answers the page index from 0 on which a location falls.
 */
export interface EpubPageIndexer {
  pageIndexOf(cfi: string): number | undefined;
}

export interface DocumentExtras extends Partial<PdfExtras> {
  outline: TOCItem[];
  labels?: PageLabel[];
}

export interface DocumentWithExtrasValue {
  data?: DocumentData;
  setData(data: DocumentData | undefined): void;
  type?: string;
  setType(type: string | undefined): void;
  progress?: number;
  setProgress(progress: number | undefined): void;
  prepareError?: ErrorType;
  setPrepareError(error: ErrorType | undefined): void;
  setPreparingDocumentData(preparing: boolean): void;
  loading: boolean;
  pdfDocument?: PDFDocumentProxy;
  error?: ErrorType;
  extras: DocumentExtras;
  findController?: FindController;
  setFindController(controller: FindController | undefined): void;
  setOutline(outline: TOCItem[]): void;
  location?: string;
  setLocation(location: string, rendition?: EpubPageIndexer | unknown, endLocation?: string): void;
  scale: number;
  setScale(scale: number): void;
  temporaryScale: number;
  setTemporaryScale(scale: number): void;
  elementOrigin: Point;
  setElementOrigin(point: Point): void;
  screenOrigin: Point;
  setScreenOrigin(point: Point): void;
}

const DocumentWithExtrasContext = createContext<DocumentWithExtrasValue | null>(null);

/** The open document, or null outside the reader (a control that may also stand alone). */
export function useOptionalDocumentWithExtras(): DocumentWithExtrasValue | null {
  return useContext(DocumentWithExtrasContext);
}

export function useDocumentWithExtras(): DocumentWithExtrasValue {
  const value = useContext(DocumentWithExtrasContext);
  if (!value) throw new Error('useDocumentWithExtras is used outside DocumentWithExtrasProvider.');
  return value;
}

type RawOutlineItem = {
  title: string;
  dest: unknown;
  url?: string | null;
  newWindow?: boolean;
  items?: RawOutlineItem[];
};

function toToc(items: RawOutlineItem[] | null | undefined): TOCItem[] {
  return (items ?? []).map((item) => ({
    title: item.title,
    dest: item.dest,
    url: item.url ?? null,
    newWindow: item.newWindow,
    items: toToc(item.items),
  }));
}

function epubPageIndex(cfi: string | undefined, rendition: unknown): number {
  const indexer = rendition as Partial<EpubPageIndexer> | undefined;
  if (!cfi || typeof indexer?.pageIndexOf !== 'function') return 0;
  return indexer.pageIndexOf(cfi) ?? 0;
}

export function DocumentWithExtrasProvider({ children }: { children: ReactNode }) {
  const bindings = useReaderBindings();
  const bindingsRef = useRef(bindings);
  bindingsRef.current = bindings;

  const [data, setData] = useState<DocumentData>();
  const [type, setType] = useState<string>();
  const [progress, setProgress] = useState<number>();
  const [prepareError, setPrepareError] = useState<ErrorType>();
  const [preparing, setPreparingDocumentData] = useState(false);
  const [findController, setFindController] = useState<FindController>();
  const [outline, setOutline] = useState<TOCItem[]>([]);
  const [labels, setLabels] = useState<PageLabel[]>();
  const [pdfExtras, setPdfExtras] = useState<PdfExtras>();
  const [location, setStoredLocation] = useState<string>();
  const [scale, setScale] = useState(1);
  const [temporaryScale, setTemporaryScaleState] = useState(1);
  const [elementOrigin, setElementOrigin] = useState<Point>({ x: 0, y: 0 });
  const [screenOrigin, setScreenOrigin] = useState<Point>({ x: 0, y: 0 });
  const locationRef = useRef<string | undefined>(undefined);
  const typeRef = useRef<string | undefined>(undefined);
  typeRef.current = type;

  const pdf = usePDFDocument({ data, type, prepareError });

  const tracker = useMemo(
    () =>
      new PlaceTracker({
        minTimeOnPageSec: bindings.minTimeOnPageSec,
        isPdf: () => typeRef.current === 'PDF',
        epubPageIndex,
        applyScale: setScale,
        saveViewState: (change) => {
          const b = bindingsRef.current;
          // Every write sends the whole state: the store's view state merged with the change.
          Promise.resolve(b.updateViewState({ ...b.viewState, ...change })).catch((error: unknown) =>
            log.warn('Could not save the view state', error),
          );
        },
        sendReadStat: (event, timeClosed) => {
          const b = bindingsRef.current;
          if (!b.bookId || !b.userId) return;
          const records = readStatRecords(event, timeClosed, { bookId: b.bookId, userId: b.userId });
          Promise.resolve(b.createReadStat(records)).catch(() => {});
          for (const record of records) trackEvent('Webapp/PageRead', { bookId: record.bookID, page: record.page });
        },
      }),
    // One tracker per reader: the place and its timers belong to the reader instance.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one tracker per reader: the place and its timers belong to the reader instance
    [],
  );
  useEffect(() => () => tracker.dispose(), [tracker]);

  const setLocation = useCallback(
    (next: string, rendition?: unknown, endLocation?: string) => {
      const stored = tracker.setLocation(next, rendition, endLocation);
      locationRef.current = stored;
      setStoredLocation(stored);
    },
    [tracker],
  );

  const setTemporaryScale = useCallback(
    (next: number) => {
      setTemporaryScaleState(next);
      tracker.setTemporaryScale(next);
    },
    [tracker],
  );

  const applyScale = useCallback((next: number) => {
    setScale(next);
    setTemporaryScaleState(next);
  }, []);

  // The renderer's helpers for the open document, its labels and its outline. Results that
  // arrive after the document changed are dropped.
  useEffect(() => {
    const document = pdf.data;
    setPdfExtras(undefined);
    setLabels(undefined);
    if (!document) return;
    let current = true;
    void createPdfExtras(document, {
      currentPage: () => {
        const page = Number(locationRef.current);
        return Number.isFinite(page) && locationRef.current ? page : -1;
      },
      requestNavigation: (action) => bindingsRef.current.requestNavigation(action),
      openExternal: (url) => bindingsRef.current.openExternalLink(url),
    }).then((made) => {
      if (current) setPdfExtras(made);
    });
    void Promise.all([
      makePageLabels(document),
      document.getOutline().catch((error: unknown) => {
        log.warn('Could not read the outline', error);
        return null;
      }),
    ]).then(([pageLabels, rawOutline]) => {
      if (!current) return;
      setLabels(pageLabels);
      setOutline(toToc(rawOutline as RawOutlineItem[] | null));
    });
    return () => {
      current = false;
    };
  }, [pdf.data]);

  const value = useMemo<DocumentWithExtrasValue>(
    () => ({
      data,
      setData,
      type,
      setType,
      progress,
      setProgress,
      prepareError,
      setPrepareError,
      setPreparingDocumentData,
      loading: preparing || pdf.isLoading,
      pdfDocument: pdf.data,
      error: pdf.error,
      extras: { ...pdfExtras, outline, labels },
      findController,
      setFindController,
      setOutline,
      location,
      setLocation,
      scale,
      setScale: applyScale,
      temporaryScale,
      setTemporaryScale,
      elementOrigin,
      setElementOrigin,
      screenOrigin,
      setScreenOrigin,
    }),
    [
      data,
      type,
      progress,
      prepareError,
      preparing,
      pdf.isLoading,
      pdf.data,
      pdf.error,
      pdfExtras,
      outline,
      labels,
      findController,
      location,
      setLocation,
      scale,
      applyScale,
      temporaryScale,
      setTemporaryScale,
      elementOrigin,
      screenOrigin,
    ],
  );

  return <DocumentWithExtrasContext.Provider value={value}>{children}</DocumentWithExtrasContext.Provider>;
}
