import type { PDFWorker } from 'pdfjs-dist';
// Only the worker script's address: the library itself loads on first use.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { loadPdfViewerLib } from './loadPdfViewerLib';

type PdfjsLib = (typeof import('./pdfjs'))['pdfjsLib'];

let library: Promise<PdfjsLib> | undefined;
let worker: PDFWorker | undefined;
let workerPort: Worker | undefined;

/** The renderer's library, loaded once on first use. */
export function loadPdfjs(): Promise<PdfjsLib> {
  library ??= import('./pdfjs').then(({ pdfjsLib }) => pdfjsLib);
  return library;
}

/**
 * The worker's script starts loading the moment it is first wanted, in parallel with the
 * library, rather than after the library has loaded and asked for it; the renderer then talks
 * to it through its port. Without module workers the library starts its own.
 */
function startWorkerScript(): Worker | undefined {
  if (!workerPort && typeof Worker === 'function') {
    try {
      workerPort = new Worker(workerUrl, { type: 'module' });
    } catch {
      workerPort = undefined;
    }
  }
  return workerPort;
}

/**
 * The renderer's worker, shared by every document the reader opens. Starting a worker costs a
 * script load and its start-up, which would otherwise come again with each book; a worker that
 * was destroyed (it failed to start) is replaced by a fresh one.
 */
export function sharedPdfWorker(pdfjsLib: PdfjsLib): PDFWorker {
  if (!worker || worker.destroyed) {
    if (worker?.destroyed) {
      workerPort?.terminate();
      workerPort = undefined;
    }
    const port = startWorkerScript();
    worker = port ? pdfjsLib.PDFWorker.create({ port }) : new pdfjsLib.PDFWorker();
  }
  return worker;
}

/**
 * Starts loading the renderer, its worker and its viewer components while the book itself is
 * still being fetched or the reader's own components load, so that opening the file waits for
 * none of them afterwards.
 */
export function preloadPdfRenderer(): void {
  startWorkerScript();
  void loadPdfjs()
    .then(sharedPdfWorker)
    .catch(() => {});
  void loadPdfViewerLib().catch(() => {});
}
