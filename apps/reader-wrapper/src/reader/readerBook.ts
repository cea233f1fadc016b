import type { ReaderBookData, StartingViewState } from '@quillmere/new-reader';
import { readerActions, readerReducer, type AppThunk, type ReaderData } from '@quillmere/state';

/** The view state of a reader with no book: what the slice holds after a book closes. */
function closedBookViewState(): ReaderData['viewState'] {
  return readerReducer(undefined, readerActions.resetReaderData()).readerData.viewState;
}

/**
 * Writes the opened book's metadata into the reader slice, then merges its starting view state
 * into the local one. Only the metadata is written: the counts, labels and outline belong to the
 * viewers, which may already have reported them for this book.
 *
 * A reader link can lead from one book to another without the page closing. The view state
 * still held then is the previous book's, and it must not become the new book's starting place
 * when the new book has no saved state, so it goes back to the closed-book defaults first.
 */
export function writeReaderBook(book: Omit<ReaderBookData, 'viewState'>, viewState: StartingViewState | undefined): AppThunk {
  return (dispatch, getState) => {
    const held = getState().ReaderState.readerData.bookId;
    if (held && held !== book.bookId) dispatch(readerActions.updateReaderData({ viewState: closedBookViewState() }));
    // The slice's record has no declared place for the content-service resources; they travel
    // with the book all the same.
    const metadata = {
      bookId: book.bookId,
      cloudId: book.cloudId,
      title: book.title,
      fileUrl: book.fileUrl ?? '',
      qmsData: book.qmsData,
      bookOptions: { printable: false, ...book.bookOptions },
      version: book.version,
    } as Partial<ReaderData>;
    dispatch(readerActions.updateReaderData(metadata));
    if (viewState) dispatch(readerActions.updateLocalViewState(viewState));
  };
}
