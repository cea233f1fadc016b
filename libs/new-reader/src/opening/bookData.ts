import { getLatestQmsResources, rewriteResourceURL } from '@quillmere/common';
import type { AppState, Book, Cloud } from '@quillmere/data';

/** What the loading screen shows of the book being opened. */
export interface LoadingBook {
  title?: string;
  author?: string;
  coverUrl?: string;
}

/** The book's file: its latest uploaded bytes on the content service, else its download address. */
export function bookFileUrl(book: Book): string | undefined {
  return getLatestQmsResources(book.qmsData).bookbytesUrl ?? rewriteResourceURL(book.downloadURI) ?? undefined;
}

export function loadingBook(book: Book | undefined): LoadingBook | undefined {
  if (!book) return undefined;
  return {
    title: book.title,
    author: book.authorName ?? undefined,
    coverUrl: getLatestQmsResources(book.qmsData).thumbnailUrl ?? rewriteResourceURL(book.imageThumbnailURI),
  };
}

export type StartingViewState = Record<string, unknown> & {
  location?: string;
  pageNumberStart?: number;
  pageNumberEnd?: number;
};

/** The reader slice's record of the open book; the viewers' own fields are never part of it. */
export interface ReaderBookData {
  bookId: string;
  cloudId: string;
  title: string;
  fileUrl?: string;
  qmsData: Book['qmsData'];
  bookOptions: Book['options'];
  version?: string;
  viewState?: StartingViewState;
}

function viewStateRecord(appStates: readonly AppState[], bookId: string): AppState | undefined {
  return appStates.find((s) => s.tags?.bookId === bookId && s.tags?.realm === 'ViewState' && s.state);
}

/**
 * The starting view state: the saved one, with the place the link gave laid over it again.
 * Without a saved state there is none, and the viewers open at the link's place or the start.
 */
export function startingViewState(saved: AppState | undefined, initialPage?: number, initialLocation?: string): StartingViewState | undefined {
  if (!saved?.state) return undefined;
  const fromLink = initialLocation !== undefined || initialPage !== undefined;
  const place = {
    location: initialLocation ?? (initialPage !== undefined ? String(initialPage) : ''),
    pageNumberStart: initialLocation === undefined ? (initialPage ?? 0) : 0,
    pageNumberEnd: initialLocation === undefined ? (initialPage ?? 0) : 0,
  };
  const merged: StartingViewState = { ...place, ...(saved.state as Record<string, unknown>) };
  return fromLink ? { ...merged, ...place } : merged;
}

/**
 * Builds the reader's book data and starting view state. A plain function despite the name,
 * which the pages that call it have always used.
 */
export function useReaderState<U>(
  book: Book | undefined,
  cloud: Cloud | undefined,
  appStates: readonly AppState[],
  user: U | undefined,
  pageNumber?: number,
  initialLocation?: string,
): { reader?: ReaderBookData; user?: U } {
  if (!book || !cloud) return { reader: undefined, user: undefined };
  const saved = viewStateRecord(appStates, book.id);
  return {
    reader: {
      bookId: book.id,
      cloudId: cloud.id,
      title: book.title,
      fileUrl: bookFileUrl(book),
      qmsData: book.qmsData,
      bookOptions: book.options,
      version: saved?.version,
      viewState: startingViewState(saved, pageNumber, initialLocation),
    },
    user,
  };
}
