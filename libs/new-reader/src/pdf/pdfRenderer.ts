import type { PDFWorker } from 'pdfjs-dist';
import { loadPdfViewerLib } from './loadPdfViewerLib';

type PdfjsLib = (typeof import('./pdfjs'))['pdfjsLib'];

let library: Promise<PdfjsLib> | undefined;
let worker: PDFWorker | undefined;

/** The renderer's library, loaded once on first use. */
export function loadPdfjs(): Promise<PdfjsLib> {
  library ??= import('./pdfjs').then(({ pdfjsLib }) => pdfjsLib);
  return library;
}

/**
 * The renderer's worker, shared by every document the reader opens. Starting a worker costs a
 * script load and its start-up, which would otherwise come again with each book; a worker that
 * was destroyed (it failed to start) is replaced.
 */
export function sharedPdfWorker(pdfjsLib: PdfjsLib): PDFWorker {
  if (!worker || worker.destroyed) worker = new pdfjsLib.PDFWorker();
  return worker;
}

/**
 * Starts loading the renderer and its worker while the book itself is still being fetched, so
 * that opening the file does not wait for them afterwards.
 */
export function preloadPdfRenderer(): void {
  void loadPdfjs()
    .then(sharedPdfWorker)
    .catch(() => {});
  void loadPdfViewerLib().catch(() => {});
}
