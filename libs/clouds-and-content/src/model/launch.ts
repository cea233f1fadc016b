import { cloudHasBook, type Book, type Cloud } from '@quillmere/data';

/** What a click on a tile opens. */
export type TileTarget =
  | { kind: 'interactive' }
  | { kind: 'browser'; url: string }
  | { kind: 'reader'; path: string }
  | { kind: 'none' };

export function readerPath(cloudId: string, bookId: string): string {
  return `/read/${cloudId}/${bookId}`;
}

/** A book the reader can show: not a link to elsewhere, not an interactive login, not media. */
export function opensInReader(book: Pick<Book, 'pdfURI' | 'intLoginData' | 'type'>): boolean {
  return book.pdfURI !== 'nonBook' && !book.intLoginData && book.type !== 'Media';
}

export function tileTarget(book: Book, cloud: Pick<Cloud, 'id'> | undefined): TileTarget {
  if (book.intLoginData) return { kind: 'interactive' };
  if (book.pdfURI === 'nonBook' && book.downloadURI) return { kind: 'browser', url: book.downloadURI };
  if (book.type === 'Media' && book.downloadURI) return { kind: 'browser', url: book.downloadURI };
  if (cloud) return { kind: 'reader', path: readerPath(cloud.id, book.id) };
  return { kind: 'none' };
}

export function launchDataUrl(apiOrigin: string, bookId: string): string {
  return `${apiOrigin}/api/qm/v14/lti_launch_data?bookId=${encodeURIComponent(bookId)}`;
}

/**
 * The page that logs the user in to the outside service. The server takes the
 * access token in the query because the system browser opens it without our
 * headers; the URL is therefore a secret and must never be logged or reported.
 */
export function launchPageUrl(apiOrigin: string, accessToken: string, bookId: string): string {
  return `${apiOrigin}/api/qm/v14/lti_launch?auth=${encodeURIComponent(accessToken)}&bookId=${encodeURIComponent(bookId)}`;
}

export interface InteractiveLaunchDeps {
  apiOrigin: string;
  accessToken: string | undefined;
  fetch: (url: string, init: RequestInit) => Promise<Response>;
  openUrl: (url: string) => Promise<unknown> | unknown;
  /** Turns a server-given address into one safe to hand to the system browser, or nothing. */
  safeUrl: (url: string | null | undefined) => string | undefined;
  log?: (message: string) => void;
}

async function launchAvailable(book: Book, deps: InteractiveLaunchDeps): Promise<boolean> {
  const response = await deps.fetch(launchDataUrl(deps.apiOrigin, book.id), {
    method: 'GET',
    headers: { Authorization: `Bearer ${deps.accessToken ?? ''}` },
  });
  if (!response.ok) return false;
  const body = (await response.json()) as { result?: { html?: unknown } } | null;
  return !!body?.result?.html;
}

/**
 * Opens an interactive login in the system browser, falling back to the book's
 * own address when the launch is unavailable or anything fails on the way.
 */
export async function launchInteractive(book: Book, deps: InteractiveLaunchDeps): Promise<'launched' | 'fallback' | 'none'> {
  try {
    if (deps.accessToken && (await launchAvailable(book, deps))) {
      await deps.openUrl(launchPageUrl(deps.apiOrigin, deps.accessToken, book.id));
      return 'launched';
    }
  } catch (error) {
    // Only the error's kind is written: its text may quote the launch URL, which holds the token.
    deps.log?.(`[clouds] Interactive launch failed: ${(error as Error)?.name ?? 'Error'}`);
  }
  const fallback = deps.safeUrl(book.downloadURI);
  if (!fallback) return 'none';
  try {
    await deps.openUrl(fallback);
    return 'fallback';
  } catch {
    deps.log?.('[clouds] The book could not be opened in the browser');
    return 'none';
  }
}

/**
 * The reader route for the book named by an `isbn` query parameter: a book the
 * reader can show, in the first cloud holding it that is not a "System" cloud.
 */
export function isbnRoute(isbn: string, books: readonly Book[], clouds: readonly Cloud[]): string | undefined {
  const book = books.find((candidate) => candidate.isbn === isbn && opensInReader(candidate));
  if (!book) return undefined;
  const holding = clouds.filter((cloud) => cloudHasBook(cloud, book.id));
  const cloud = holding.find((candidate) => candidate.type !== 'System') ?? holding[0];
  return cloud ? readerPath(cloud.id, book.id) : undefined;
}
