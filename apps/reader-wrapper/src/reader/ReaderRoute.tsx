import { BookLoading, abandonEarlyPreparation, bookFileUrl, loadingBook, prepareBookEarly, readerCloud } from '@quillmere/new-reader/opening';
import { authSelectors, booksSelectors, cloudsSelectors, useAppSelector } from '@quillmere/state';
import { lazy, Suspense, useEffect, useMemo } from 'react';
import { useParams } from 'react-router';

// The reader's code loads on first opening of a book; the home page never waits for it.
const ReaderScreen = lazy(() => import('./ReaderScreen'));

/**
 * The page of `/read/:cloudId/:bookId`. The book's preparation (its download or cached copy, the
 * renderer and the opening of a PDF) starts here, at once, while the reader's own code loads;
 * the reader page then takes it over.
 */
export function ReaderRoute() {
  const { cloudId, bookId } = useParams();
  const books = useAppSelector(booksSelectors.getBooks);
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  const userId = useAppSelector(authSelectors.getUser).id;
  const book = useMemo(
    () => (bookId && cloudId && books.length > 0 ? readerCloud(bookId, cloudId, books, Object.values(clouds), userId).book : undefined),
    [bookId, cloudId, books, clouds, userId],
  );
  const fileUrl = book ? bookFileUrl(book) : undefined;
  // Started while rendering, once per book, so that it comes before the reader page's own
  // preparation even when the reader's code is already loaded and mounts in the same pass.
  if (book && fileUrl) prepareBookEarly(book.id, fileUrl);
  // Leaving before the reader took the preparation over stops it.
  useEffect(() => abandonEarlyPreparation, []);

  return (
    <Suspense
      fallback={
        <div className="qm-h-full qm-w-full" style={{ display: 'flex' }}>
          <BookLoading book={loadingBook(book)} />
        </div>
      }
    >
      <ReaderScreen />
    </Suspense>
  );
}
