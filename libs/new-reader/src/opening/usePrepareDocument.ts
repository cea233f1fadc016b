import { cancelVessaDownloadByUrl, type DownloadStart } from '@quillmere/fetch-wrapper';
import { useCallback, useEffect, useRef, useState } from 'react';
import type { DocumentType } from '../core/constants';
import type { ErrorType } from './preparationFailure';
import { adoptEarlyPreparation } from './earlyPreparation';
import { fetchWrapperDeps, prepareVessaDocument, type PreparationDeps } from './prepareVessaDocument';

export interface DocumentState {
  data?: ArrayBuffer | string;
  type: DocumentType | '';
  error?: ErrorType;
  loading: boolean;
  progress: number;
}

export interface UsePrepareDocumentOptions {
  deps?: PreparationDeps;
  cancelDownload?: (url: string) => Promise<void>;
}

const idle: DocumentState = { type: '', loading: false, progress: 0 };

/**
 * The state of one document preparation at a time. Every preparation gets its own token; only
 * the newest one that was not cancelled may write the state, so a slow download of an earlier
 * book can never replace the book now open. Starting a preparation cancels the previous one's
 * native download, which would otherwise run on for nothing.
 */
export function usePrepareDocument({ deps = fetchWrapperDeps, cancelDownload = cancelVessaDownloadByUrl }: UsePrepareDocumentOptions = {}) {
  const [state, setState] = useState<DocumentState>(idle);
  const token = useRef(0);
  const cancelled = useRef(false);
  const abort = useRef<AbortController | undefined>(undefined);
  const download = useRef<DownloadStart | undefined>(undefined);

  const stopDownload = useCallback(() => {
    const running = download.current;
    download.current = undefined;
    if (running) void cancelDownload(running.url).catch(() => {});
  }, [cancelDownload]);

  const prepareDocument = useCallback(
    async (fileUrl: string | null | undefined) => {
      const mine = ++token.current;
      stopDownload();
      abort.current?.abort();
      if (!fileUrl) {
        setState((s) => ({ ...s, error: { type: 'DocumentNotFound' }, loading: false }));
        return;
      }
      cancelled.current = false;
      const controller = new AbortController();
      abort.current = controller;
      setState({ type: '', loading: true, progress: 0 });
      const current = () => mine === token.current && !cancelled.current;
      try {
        const handlers = {
          signal: controller.signal,
          onProgress: (progress: number) => {
            if (current()) setState((s) => ({ ...s, progress }));
          },
          onDownloadStart: (start: DownloadStart) => {
            // A download that only starts after its preparation was replaced or cancelled
            // is stopped at once, before its first read.
            if (current()) download.current = start;
            else void cancelDownload(start.url).catch(() => {});
          },
        };
        // The reader route may have begun this book's preparation before the page loaded.
        const result = await (adoptEarlyPreparation(fileUrl, handlers) ?? prepareVessaDocument({ fileUrl, ...handlers }, deps));
        if (!current()) return;
        if (download.current?.url === fileUrl) download.current = undefined;
        setState((s) => ({ ...s, data: result.data, type: result.type ?? '', error: result.error, loading: result.loading }));
      } catch (error) {
        if (current()) setState((s) => ({ ...s, error: { type: 'DownloadError', error }, loading: false }));
      }
    },
    [deps, stopDownload, cancelDownload],
  );

  const cancelPrepare = useCallback(() => {
    cancelled.current = true;
    abort.current?.abort();
    stopDownload();
    setState((s) => ({ ...s, loading: false }));
  }, [stopDownload]);

  // Leaving the page is a cancel too: nothing may write into a page that is gone.
  useEffect(() => () => {
    cancelled.current = true;
    abort.current?.abort();
  }, []);

  return { ...state, prepareDocument, cancelPrepare };
}
