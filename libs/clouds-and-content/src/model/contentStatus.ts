export type LoadStatusLike = 'idle' | 'loading' | 'loaded' | 'failed' | (string & {});
export type ContentStatus = 'loading' | 'loaded' | 'failed';

/** The page's content: failed when either list failed, loaded when both loaded. */
export function contentStatus(clouds: LoadStatusLike, books: LoadStatusLike): ContentStatus {
  if (clouds === 'failed' || books === 'failed') return 'failed';
  if (clouds === 'loaded' && books === 'loaded') return 'loaded';
  return 'loading';
}
