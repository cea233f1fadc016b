import type { Bookmark } from '@quillmere/data';
import {
  applicationActions,
  applicationSelectors,
  bookmarksActions,
  bookmarksSelectors,
  readerActions,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useMemo } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { BookmarksSidebar } from './BookmarksSidebar';

/** The bookmarks sidebar of a PDF or EPUB book, on the application store. */
export function ConnectedBookmarkSidebar() {
  const dispatch = useAppDispatch();
  const { type } = useDocumentWithExtras();
  const open = useAppSelector((state) => applicationSelectors.getApplication(state).bookmarksSidebarOpen);
  const { bookId, lockScroll } = useAppSelector(readerSelectors.getReaderData);
  const all = useAppSelector(bookmarksSelectors.getBookmarks);
  const labels = useAppSelector(bookmarksSelectors.getBookmarkPageLabels);
  const bookmarks = useMemo(() => all.filter((bookmark) => bookmark.bookId === bookId && !bookmark.deleted), [all, bookId]);

  if (type !== 'PDF' && type !== 'EPUB') return null;

  const close = () => dispatch(applicationActions.updateApplication({ bookmarksSidebarOpen: false }));
  const select = (bookmark: Bookmark) => {
    // An EPUB bookmark stored as digits holds a page index from 0; a request names pages from 1.
    const location = type === 'EPUB' && /^\d+$/.test(bookmark.location.trim()) ? String(Number(bookmark.location) + 1) : bookmark.location;
    if (!lockScroll) dispatch(readerActions.updateDocumentControl({ type: 'changeLocation', location }));
    close();
  };

  return (
    <BookmarksSidebar
      open={open}
      onClose={close}
      bookmarks={bookmarks}
      labels={labels}
      onAdd={() => dispatch(applicationActions.updateApplication({ bookmarkModalOpen: true }))}
      onSelect={select}
      onDelete={(bookmark) => void dispatch(bookmarksActions.asyncActions.delete(bookmark))}
    />
  );
}
