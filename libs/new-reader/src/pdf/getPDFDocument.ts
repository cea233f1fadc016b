import type { PDFDocumentLoadingTask, PDFDocumentProxy } from 'pdfjs-dist';
import type { ErrorType } from '@quillmere/data';
import { pdfSource, type PdfData } from './pdfSource';
import { loadPdfjs, sharedPdfWorker } from './pdfRenderer';

export interface PDFDocumentOpening {
  loadingTask?: PDFDocumentLoadingTask;
  promise: Promise<PDFDocumentProxy>;
  error?: ErrorType;
}

const documentError = (error?: unknown): ErrorType => ({ type: 'DocumentError', error });

/**
 * Starts opening a PDF. Script evaluation inside the renderer is off for every document, so a
 * crafted font cannot run code; the renderer then draws glyphs without compiled font programs.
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
  const pdfjsLib = await loadPdfjs();
  const loadingTask = pdfjsLib.getDocument({ ...source.source, isEvalSupported: false, worker: sharedPdfWorker(pdfjsLib) });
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
