import {
  getIsOnline,
  isFileCached,
  reportNetworkError,
  resolveVessaBookAssetUrl,
  responseBytes,
  vessaFetch,
  type DownloadStart,
} from '@quillmere/fetch-wrapper';
import { getType, type DocumentType } from '../core/constants';
import { isNetworkPreparationFailure, type ErrorType } from './preparationFailure';

export interface PreparedDocument {
  data?: ArrayBuffer | string;
  type?: DocumentType | '';
  error?: ErrorType;
  loading: boolean;
  progress?: number;
}

/** The fetch wrapper's calls that a preparation makes; tests hand fakes. */
export interface PreparationDeps {
  getIsOnline(): boolean;
  isFileCached(url: string): Promise<boolean>;
  resolveVessaBookAssetUrl(url: string): Promise<string | undefined>;
  fetch(url: string, init: { method: string; headers: Record<string, string>; signal?: AbortSignal; onProgress?: (p: number) => void; onDownloadStart?: (s: DownloadStart) => void }): Promise<Response>;
  reportNetworkError(): void;
}

export const fetchWrapperDeps: PreparationDeps = {
  getIsOnline,
  isFileCached,
  resolveVessaBookAssetUrl,
  fetch: (url, init) => vessaFetch(url, init),
  reportNetworkError,
};

export interface PrepareOptions {
  fileUrl: string;
  onBeforePrepare?: () => Promise<void> | void;
  onProgress?: (percentage: number) => void;
  onDownloadStart?: (start: DownloadStart) => void;
  signal?: AbortSignal;
}

const offlineNotCached = (): PreparedDocument => ({ error: { type: 'OfflineNotCached' }, loading: false, progress: 0 });

/**
 * Prepares a book inside the shell: a cached PDF by its asset URL (read from disk in ranges),
 * anything else as bytes through the fetch wrapper. Never throws; failures become error states.
 */
export async function prepareVessaDocument(options: PrepareOptions, deps: PreparationDeps = fetchWrapperDeps): Promise<PreparedDocument> {
  const { fileUrl } = options;
  try {
    const online = deps.getIsOnline();
    const cached = await deps.isFileCached(fileUrl);
    if (!online && !cached) return offlineNotCached();
    await options.onBeforePrepare?.();

    const type = getType(fileUrl);
    if (type === 'PDF' && cached) {
      const assetUrl = await deps.resolveVessaBookAssetUrl(fileUrl);
      if (assetUrl) return { data: assetUrl, type: 'PDF', loading: false, progress: 0 };
    }

    const response = await deps.fetch(fileUrl, {
      method: 'GET',
      headers: { accept: '*/*' },
      signal: options.signal,
      onProgress: options.onProgress,
      onDownloadStart: options.onDownloadStart,
    });
    // A URL outside the file road is fetched plainly; its error page is not a document.
    if (!response.ok) throw new Error(`Request failed with status ${response.status}`);
    const data = await responseBytes(response);
    if (data.byteLength === 0) throw new Error('The document is empty');
    return { data, type, loading: false };
  } catch (error) {
    if (isNetworkPreparationFailure(error, deps.getIsOnline())) {
      deps.reportNetworkError();
      let stillMissing = true;
      try {
        stillMissing = !(await deps.isFileCached(fileUrl));
      } catch {
        // Not knowing counts as not cached: the message then says to go online.
      }
      if (stillMissing) return offlineNotCached();
    }
    return { error: { type: 'DownloadError', error }, loading: false, progress: 0 };
  }
}
