// The early preparation of a book and its adoption by the reader page. The renderer is no concern
// of this module: whoever starts a preparation may pass what to do with its result
// (earlyBookOpening.ts opens a PDF with it), so the page's own modules need no renderer code.
import { cancelVessaDownloadByUrl, type DownloadStart } from '@quillmere/fetch-wrapper';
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
 * Starts preparing a book's file (its download or its cached copy) before the reader page is
 * there; `onPrepared` gets the result unless the preparation was abandoned by then. The reader
 * page adopts the preparation when it prepares the same book, and no second download starts.
 * Once per book: asking again for the book being prepared changes nothing, even with a newer
 * file URL. Answers whether it started one.
 */
export function startEarlyPreparation(
  bookId: string,
  fileUrl: string,
  onPrepared?: (result: PreparedDocument) => void,
  deps: PreparationDeps = fetchWrapperDeps,
): boolean {
  if (pending?.bookId === bookId) return false;
  abandonEarlyPreparation();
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
    if (!preparation.abandoned) onPrepared?.(result);
    return result;
  });
  pending = preparation;
  return true;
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
