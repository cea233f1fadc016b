import { consoleLogger, type DeepLinkLogger } from './logger';

/** The parameters of a link that the reader understands; every other one is dropped. */
export const PLACE_PARAMETERS = ['p', 'note', 'comment'] as const;

/**
 * The router path that a reader link opens, or null when the link names no book. Throws on a
 * text that is not a URL or a path segment with broken percent-encoding.
 */
export function readerRouteOf(link: string): string | null {
  const url = new URL(link);
  const segments = url.pathname.split('/').filter((segment) => segment !== '');
  const read = segments.indexOf('read');
  if (read < 0 || segments.length < read + 3) return null;
  const cloudId = decodeURIComponent(segments[read + 1]);
  const bookId = decodeURIComponent(segments[read + 2]);

  const place = new URLSearchParams();
  for (const name of PLACE_PARAMETERS) {
    const value = url.searchParams.get(name);
    if (value) place.set(name, value);
  }
  const query = place.toString();
  // Encoding the decoded ids again keeps a '/' or '?' inside an id from changing the route.
  const path = `/read/${encodeURIComponent(cloudId)}/${encodeURIComponent(bookId)}`;
  return query ? `${path}?${query}` : path;
}

/**
 * Opens the book a reader link names. The link itself is never logged: it names the cloud, the
 * book and perhaps a note.
 */
export function navigateFromDeepLink(
  link: string,
  navigate: (path: string) => void,
  logger: DeepLinkLogger = consoleLogger,
): boolean {
  let route: string | null;
  try {
    route = readerRouteOf(link);
  } catch {
    logger.error('Could not read a deep link');
    return false;
  }
  if (route === null) {
    logger.warn('Invalid deep link: missing bookId or cloudId');
    return false;
  }
  navigate(route);
  return true;
}
