import type { PDFDocumentLoadingTask, PDFDocumentProxy } from 'pdfjs-dist';
import type { ErrorType } from '@quillmere/data';
import { pdfSource, type PdfData } from './pdfSource';
import { loadPdfjs, preloadPdfRenderer, sharedPdfWorker } from './pdfRenderer';
import { openByRanges } from './rangeSource';

export interface PDFDocumentOpening {
  loadingTask?: PDFDocumentLoadingTask;
  promise: Promise<PDFDocumentProxy>;
  error?: ErrorType;
}

const documentError = (error?: unknown): ErrorType => ({ type: 'DocumentError', error });

/**
 * Starts opening a PDF. Script evaluation inside the renderer is off for every document, so a
 * crafted font cannot run code; the renderer then draws glyphs without compiled font programs.
 * A document given by URL (a cached book) is read in ranges, only as far as the pages drawn
 * need it.
 */
export async function getPDFDocument({
  data,
  onProgress,
}: {
  data: PdfData | null | undefined;
  onProgress?: (percentage: number) => void;
}): Promise<PDFDocumentOpening> {
  const source = pdfSource(data);
  if (!source.ok) {
    const error = documentError(new Error('No document data'));
    return { promise: Promise.reject(error), error };
  }
  const library = loadPdfjs();
  const ranges = 'url' in source.source ? openByRanges(source.source.url, library.then((l) => l.PDFDataRangeTransport)) : undefined;
  // Awaited below unless the library fails first.
  ranges?.catch(() => {});
  let params;
  let pdfjsLib;
  try {
    pdfjsLib = await library;
    params = ranges ? await ranges : source.source;
  } catch (cause) {
    const error = documentError(cause);
    return { promise: Promise.reject(error), error };
  }
  const loadingTask = pdfjsLib.getDocument({ ...params, isEvalSupported: false, worker: sharedPdfWorker(pdfjsLib) });
  if (onProgress) {
    loadingTask.onProgress = ({ loaded, total }: { loaded: number; total: number }) => {
      if (total > 0) onProgress(Math.min(100, (loaded / total) * 100));
    };
  }
  const promise = loadingTask.promise.catch(async (cause: unknown) => {
    await loadingTask.destroy().catch(() => {});
    throw documentError(cause);
  });
  return { loadingTask, promise };
}

let early: { data: PdfData; opening: Promise<PDFDocumentOpening>; taken: boolean } | undefined;

/**
 * Starts opening a document ahead of the viewer that will show it, so that the renderer's code,
 * its worker and the document's first bytes load while the reader's components still mount.
 * The viewer takes the opening over when it asks for the same data; an opening that nobody
 * takes is destroyed when another one starts or the reader is left. Asking again for the data
 * of the last opening, taken or not, starts nothing.
 */
export function openPdfEarly(data: PdfData): void {
  if (early?.data === data) return;
  abandonEarlyOpening();
  preloadPdfRenderer();
  const opening = getPDFDocument({ data });
  // Its failure belongs to whoever takes it; an opening nobody takes fails silently.
  void opening.then(({ promise }) => promise.catch(() => {}));
  early = { data, opening, taken: false };
}

/** The opening begun early for `data`, now owned by the caller; nothing when there is none. */
export function takeEarlyOpening(data: PdfData): Promise<PDFDocumentOpening> | undefined {
  if (!early || early.data !== data || early.taken) return undefined;
  early.taken = true;
  return early.opening;
}

/** Destroys an early opening that no viewer has taken. */
export function abandonEarlyOpening(): void {
  const abandoned = early;
  early = undefined;
  if (abandoned && !abandoned.taken)
    void abandoned.opening.then(({ loadingTask }) => loadingTask?.destroy()).catch(() => {});
}
