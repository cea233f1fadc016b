import { buildValues, isTezraBrand } from '@quillmere/common';
import { isVessa } from '@quillmere/vessa-api';
import { readerLink, readerLinkBase, type ReaderLinkBaseOptions } from '@quillmere/reader-links';

/** Where this client runs, as the reader-link base needs it. */
export function shareLinkEnvironment(): ReaderLinkBaseOptions {
  return {
    native: isVessa(),
    tezra: isTezraBrand(),
    // Any build outside production links to the test environment's web app.
    test: buildValues.APP_ENV !== 'production',
    origin: typeof window === 'undefined' ? '' : window.location.origin,
  };
}

/**
 * The link to a place in a book that another person can open: inside the desktop program it
 * leads to the brand's web app (which hands it to the program where installed), in a browser to
 * the page's own origin.
 */
export function readerShareLink(
  cloudId: string,
  bookId: string,
  location: string | undefined,
  environment: ReaderLinkBaseOptions = shareLinkEnvironment(),
): string {
  return readerLink({ base: readerLinkBase(environment), cloudId, bookId, location });
}
