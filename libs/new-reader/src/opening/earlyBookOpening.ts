import { getType } from '../core/constants';
import { openPdfEarly } from '../pdf/getPDFDocument';
import { preloadPdfRenderer } from '../pdf/pdfRenderer';
import { startEarlyPreparation } from './earlyPreparation';

/**
 * Starts preparing a book as soon as the reader's address names it, while the reader's own code
 * still loads: the download or the cached copy, the renderer's code and worker, and for a PDF the
 * opening of the document itself as soon as its data is there. Once per book.
 */
export function prepareBookEarly(bookId: string, fileUrl: string): void {
  const started = startEarlyPreparation(bookId, fileUrl, (result) => {
    if (result.type === 'PDF' && result.data && !result.error) openPdfEarly(result.data);
  });
  if (started && getType(fileUrl) === 'PDF') preloadPdfRenderer();
}
