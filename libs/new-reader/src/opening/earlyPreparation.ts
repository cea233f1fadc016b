import { cancelVessaDownloadByUrl, type DownloadStart } from '@quillmere/fetch-wrapper';
import { getType } from '../core/constants';
import { openPdfEarly } from '../pdf/getPDFDocument';
import { preloadPdfRenderer } from '../pdf/pdfRenderer';
import { fetchWrapperDeps, prepareVessaDocument, type PreparationDeps, type PreparedDocument } from './prepareVessaDocument';

export interface AdoptionHandlers {
  onProgress?: (percentage: number) => void;
  onDownloadStart?: (start: DownloadStart) => void;
  /** Aborting it aborts the adopted preparation. */
  signal?: AbortSignal;
}

interface EarlyPreparation {
  bookId: string;
  fileUrl: string;
  controller: AbortController;
  result?: Promise<PreparedDocument>;
  progress?: number;
  download?: DownloadStart;
  handlers?: AdoptionHandlers;
  abandoned: boolean;
}

let pending: EarlyPreparation | undefined;

/**
 * Starts preparing a book's file as soon as the reader's address names it, while the reader's
 * own code still loads: the download or the cached copy, the renderer's code and worker, and
 * for a PDF the opening of the document itself. The reader page adopts the preparation when it
 * prepares the same book, and no second download starts. Once per book: asking again for the
 * book being prepared changes nothing, even with a newer file URL.
 */
export function prepareBookEarly(bookId: string, fileUrl: string, deps: PreparationDeps = fetchWrapperDeps): void {
  if (pending?.bookId === bookId) return;
  abandonEarlyPreparation();
  if (getType(fileUrl) === 'PDF') preloadPdfRenderer();
  const preparation: EarlyPreparation = { bookId, fileUrl, controller: new AbortController(), abandoned: false };
  preparation.result = prepareVessaDocument(
    {
      fileUrl,
      signal: preparation.controller.signal,
      onProgress: (percentage) => {
        preparation.progress = percentage;
        preparation.handlers?.onProgress?.(percentage);
      },
      onDownloadStart: (start) => {
        preparation.download = start;
        // A download that only starts after the reader was left is stopped before its first read.
        if (preparation.abandoned) void cancelVessaDownloadByUrl(start.url).catch(() => {});
        else preparation.handlers?.onDownloadStart?.(start);
      },
    },
    deps,
  ).then((result) => {
    if (!preparation.abandoned && result.type === 'PDF' && result.data && !result.error) openPdfEarly(result.data);
    return result;
  });
  pending = preparation;
}

/** The file URL of the early preparation of `bookId`, so that the page prepares the same file. */
export function earlyPreparationUrl(bookId: string): string | undefined {
  return pending?.bookId === bookId ? pending.fileUrl : undefined;
}

/**
 * Takes over the early preparation of `fileUrl`: its progress and download so far are replayed
 * to the handlers, and the result is the caller's. Nothing when no such preparation waits.
 */
export function adoptEarlyPreparation(fileUrl: string, handlers: AdoptionHandlers): Promise<PreparedDocument> | undefined {
  const preparation = pending;
  if (!preparation?.result || preparation.fileUrl !== fileUrl) return undefined;
  pending = undefined;
  preparation.handlers = handlers;
  if (preparation.download) handlers.onDownloadStart?.(preparation.download);
  if (preparation.progress !== undefined) handlers.onProgress?.(preparation.progress);
  handlers.signal?.addEventListener('abort', () => preparation.controller.abort(), { once: true });
  return preparation.result;
}

/** Stops an early preparation that no page has adopted: its native download is cancelled. */
export function abandonEarlyPreparation(): void {
  const preparation = pending;
  pending = undefined;
  if (!preparation) return;
  preparation.abandoned = true;
  preparation.controller.abort();
  if (preparation.download) void cancelVessaDownloadByUrl(preparation.download.url).catch(() => {});
}
