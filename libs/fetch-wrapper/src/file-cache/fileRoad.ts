import type { FileRoad } from '../requestRoads';
import { handleVessaFetch } from './bookCache';
import { shouldIntercept } from './cacheRules';

/** The file cache as the fetch wrapper's road for book and media files (`setFileRoad`). */
export const vessaFileRoad: FileRoad = {
  shouldIntercept,
  handle: (url, options) =>
    handleVessaFetch(url, {
      headers: options.headers as HeadersInit | undefined,
      onProgress: options.onProgress,
      onDownloadStart: options.onDownloadStart,
    }),
};
