/**
 * The form of a reader link: {base}/read/{cloudId}/{bookId}, with ?p={location} when a place is
 * given. Sharing a note and the open-in-app prompt build links with these helpers.
 */

import { PRODUCTION_HOSTS, TEST_HOSTS, tezraAppDomain, tezraTestAppDomain } from '@quillmere/common';

/**
 * Web-app hosts that reader links point at, per brand and environment: the platform's host
 * table, which the program's own launch-URL classifier reads as well.
 */
export const READER_LINK_HOSTS = {
  product: { production: PRODUCTION_HOSTS.webApp, test: TEST_HOSTS.webApp },
  edition: { production: tezraAppDomain, test: tezraTestAppDomain },
} as const;

/** The product's API host: a page served from it links to the product's web app instead. */
export const PRODUCT_API_HOST = PRODUCTION_HOSTS.api;

export interface ReaderLinkParts {
  base: string;
  cloudId: string;
  bookId: string;
  /** A PDF page, an EPUB location or CFI. Absent or empty gives a link without a place. */
  location?: string;
}

export function readerLink({ base, cloudId, bookId, location }: ReaderLinkParts): string {
  const path = `${base}/read/${encodeURIComponent(cloudId)}/${encodeURIComponent(bookId)}`;
  return location ? `${path}?p=${encodeURIComponent(location)}` : path;
}

export interface ReaderLinkBaseOptions {
  /** Running inside the desktop program rather than a browser. */
  native: boolean;
  /** The edition brand. */
  tezra: boolean;
  /** The test environment. */
  test: boolean;
  /** The page's origin, used in a browser. */
  origin: string;
}

function isUnderHost(origin: string, host: string): boolean {
  try {
    const { hostname } = new URL(origin);
    return hostname === host || hostname.endsWith(`.${host}`);
  } catch {
    return false;
  }
}

export function readerLinkBase({ native, tezra, test, origin }: ReaderLinkBaseOptions): string {
  if (native) {
    const hosts = tezra ? READER_LINK_HOSTS.edition : READER_LINK_HOSTS.product;
    return `https://${test ? hosts.test : hosts.production}`;
  }
  // The API host serves no reader, so a link made there must lead to the web app.
  if (isUnderHost(origin, PRODUCT_API_HOST)) return `https://${READER_LINK_HOSTS.product.production}`;
  return origin;
}
