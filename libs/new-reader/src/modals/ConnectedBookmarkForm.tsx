import {
  authSelectors,
  bookmarksActions,
  jobsActions,
  readerSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { useRef } from 'react';
import { useDocumentWithExtras } from '../core/DocumentWithExtrasContext';
import { BookmarkForm } from './BookmarkForm';
import { useEpubDocument } from '../epub/EpubDocumentContext';
import { epubPageOfCfi, epubPageStarts } from '../epub/pages';
import { bookmarkPlace, epubBookmarkPlace, newBookmark, type BookmarkSelection } from './bookmarkRecord';

export interface ConnectedBookmarkFormProps {
  open: boolean;
  selectionState?: BookmarkSelection;
  /** Called once a bookmark has been sent. */
  onSuccess(): void;
  /** Called when the dialog closes without sending one. */
  onCancel(): void;
}

/**
 * The selection to bookmark: the one there was when its text last changed before the dialog
 * opened. Opening a dialog can clear the live selection, and that must not empty the note.
 */
function useRememberedSelection(open: boolean, selection: BookmarkSelection | undefined) {
  const remembered = useRef<{ text: string | undefined; selection: BookmarkSelection | undefined }>({
    text: selection?.selectedText,
    selection,
  });
  if (!open && remembered.current.text !== selection?.selectedText) {
    remembered.current = { text: selection?.selectedText, selection };
  }
  return remembered.current.selection;
}

/** The bookmark dialog on the application store: it saves the bookmark and tells how it went. */
export function ConnectedBookmarkForm({ open, selectionState, onSuccess, onCancel }: ConnectedBookmarkFormProps) {
  const dispatch = useAppDispatch();
  const { location: readerPlace, type } = useDocumentWithExtras();
  const epub = useEpubDocument();
  const userId = useAppSelector((state) => authSelectors.getUser(state).id);
  const { bookId, cloudId } = useAppSelector(readerSelectors.getReaderData);
  const selection = useRememberedSelection(open, selectionState);
  const { location, label } =
    type === 'EPUB'
      ? epubBookmarkPlace(selection, readerPlace, epubPageStarts(epub?.book), (cfi) => epubPageOfCfi(epub?.book, cfi))
      : bookmarkPlace(selection, readerPlace);

  const save = (note: string) => {
    // Without a user, a book, a cloud or a place there is nothing a bookmark could be filed under.
    if (!userId || !bookId || !cloudId || !location) {
      onCancel();
      return;
    }
    const bookmark = newBookmark({ authorId: userId, bookId, cloudId, location, text: note, now: new Date() });
    void dispatch(bookmarksActions.asyncActions.add(bookmark)).then((result) => {
      // A refused save must not read as added; the bookmark is then not in the list either.
      const description = bookmarksActions.asyncActions.add.fulfilled.match(result)
        ? `Bookmark added on page ${label}!`
        : result.error?.message
          ? `Bookmark not saved: ${result.error.message}`
          : 'Bookmark could not be saved';
      dispatch(jobsActions.addJob({ id: `bookmark-${bookmark.id}`, description }));
    });
    onSuccess();
  };

  return <BookmarkForm open={open} label={label} initialNote={selection?.selectedText ?? ''} onSave={save} onCancel={onCancel} />;
}
