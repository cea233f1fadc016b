export {
  CACHE_FOLDER,
  FILE_EXTENSIONS,
  cachePathOf,
  getContentType,
  makeDownloadId,
  sanitizeUrlToFilename,
  shouldIntercept,
} from './cacheRules';
export { configureFileCache, fileCacheHost, type FileCacheHost } from './host';
export { vessaFileRoad } from './fileRoad';
export {
  cancelVessaDownloadByUrl,
  deleteBookCache,
  handleVessaFetch,
  isFileCached,
  resolveVessaBookAssetInfo,
  resolveVessaBookAssetUrl,
  responseBytes,
  type BookAssetInfo,
  type DownloadProgress,
  type DownloadStart,
  type FileFetchOptions,
} from './bookCache';
export { getCachedVessaMediaUrl, resolveVessaMediaUrl } from './mediaUrls';
export { imageMimeType, playerMimeType } from './mediaTypes';
export { VessaImage, type VessaImageProps } from './VessaImage';
export { VessaPlayer, singlePlayerUrl, playerCanPlay, type VessaPlayerProps } from './VessaPlayer';
export { useObjectUrl, type MediaBytes } from './useObjectUrl';
export { useIsBookCached, type BookCachedState } from './useIsBookCached';
