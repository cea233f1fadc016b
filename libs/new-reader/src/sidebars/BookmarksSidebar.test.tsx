import type { Bookmark } from '@quillmere/data';
import { applicationActions, authActions, bookmarksActions, readerActions, type AuthUser } from '@quillmere/state';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { giveElementsSize, readerStore, renderWithStore } from '../testing/readerStore';
import { BookmarksSidebar } from './BookmarksSidebar';
import { ConnectedBookmarkSidebar } from './ConnectedBookmarkSidebar';

const documentValue = vi.hoisted(() => ({ current: { type: 'PDF' as string | undefined } }));
vi.mock('../core/DocumentWithExtrasContext', () => ({ useDocumentWithExtras: () => documentValue.current }));

const bookmark = (id: string, location: string, text = '', bookId = 'book1'): Bookmark =>
  ({ id, location, text, bookId, cloudIds: ['c1'], authorId: 'u1', version: '2', created: '', updated: '', deleted: false }) as Bookmark;

const rowTitles = () =>
  within(screen.getByTestId('bookmarks-list'))
    .getAllByRole('listitem')
    .map((row) => row.querySelector('button span')?.textContent);

let restoreSize: () => void;
beforeEach(() => {
  restoreSize = giveElementsSize({ viewport: 640, row: 64 });
  documentValue.current = { type: 'PDF' };
});
afterEach(() => {
  cleanup();
  restoreSize();
});

function showSidebar(bookmarks: Bookmark[], labels: Record<string, string> = {}) {
  const props = { onClose: vi.fn(), onAdd: vi.fn(), onSelect: vi.fn(), onDelete: vi.fn() };
  render(<BookmarksSidebar open bookmarks={bookmarks} labels={labels} {...props} />);
  return props;
}

describe('the bookmarks sidebar', () => {
  it('lists the bookmarks by page with their notes, and a press on a row picks that bookmark', () => {
    const second = bookmark('b', '2', 'The water cycle');
    const props = showSidebar([bookmark('a', '10', 'Rain'), second, bookmark('x', 'epubcfi(/6/4!/4/2)')], { x: 'iv' });
    expect(rowTitles()).toEqual(['Page 2', 'Page 10', 'Page iv']);
    fireEvent.click(screen.getByText('The water cycle'));
    expect(props.onSelect).toHaveBeenCalledWith(second);
  });

  it('asks before deleting: Keep leaves the bookmark, Delete deletes it', () => {
    const only = bookmark('a', '3', 'Photosynthesis');
    const props = showSidebar([only]);
    fireEvent.click(screen.getByRole('button', { name: 'Delete the bookmark on page 3' }));
    fireEvent.click(screen.getByRole('button', { name: 'Keep' }));
    expect(props.onDelete).not.toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Keep' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Delete the bookmark on page 3' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(props.onDelete).toHaveBeenCalledWith(only);
    expect(props.onSelect).not.toHaveBeenCalled();
  });

  it('tells how to add one when there are none, and + asks for the dialog', () => {
    const props = showSidebar([]);
    expect(screen.getByText("No bookmarks yet. Press + to bookmark the page you're on.")).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Bookmark this page' }));
    expect(props.onAdd).toHaveBeenCalledTimes(1);
  });

  it('puts only the rows in view into the page', () => {
    const many = Array.from({ length: 300 }, (_, index) => bookmark(`b${index}`, String(index + 1)));
    showSidebar(many);
    const shown = rowTitles();
    // Ten rows fill 640 pixels; a few more are kept ready on either side.
    expect(shown.length).toBeGreaterThanOrEqual(10);
    expect(shown.length).toBeLessThan(30);
    expect(shown[0]).toBe('Page 1');
  });
});

describe('the bookmarks sidebar on the store', () => {
  function connected({ lockScroll = false } = {}) {
    const { store } = readerStore();
    store.dispatch(authActions.setUser({ id: 'u1' } as AuthUser));
    store.dispatch(readerActions.updateReaderData({ bookId: 'book1', cloudId: 'c1', lockScroll }));
    store.dispatch(
      bookmarksActions.setBookmarks([bookmark('a', '4', 'Mine'), bookmark('o', '2', 'Another book', 'book2')]),
    );
    store.dispatch(applicationActions.updateApplication({ bookmarksSidebarOpen: true }));
    renderWithStore(store, <ConnectedBookmarkSidebar />);
    return store;
  }

  it.each([
    [false, { type: 'changeLocation', location: '4' }],
    [true, undefined],
  ])("with the scroll locked %s, a row's press asks the viewer for its page: %o; the sheet closes", async (lockScroll, request) => {
    const store = connected({ lockScroll });
    // Only this book's bookmarks.
    expect(rowTitles()).toEqual(['Page 4']);
    await act(async () => {
      fireEvent.click(screen.getByText('Mine'));
    });
    expect(store.getState().ReaderState.documentControl).toEqual(request);
    expect(store.getState().ApplicationState.bookmarksSidebarOpen).toBe(false);
  });

  it('is not offered for other kinds of book', () => {
    documentValue.current = { type: 'IMAGE' };
    connected();
    expect(screen.queryByRole('dialog', { name: 'Bookmarks' })).toBeNull();
  });

  it('+ opens the bookmark dialog and Delete sends the deletion', async () => {
    const { store, requests } = readerStore();
    store.dispatch(readerActions.updateReaderData({ bookId: 'book1' }));
    store.dispatch(bookmarksActions.setBookmarks([bookmark('a', '4', 'Mine')]));
    store.dispatch(applicationActions.updateApplication({ bookmarksSidebarOpen: true }));
    renderWithStore(store, <ConnectedBookmarkSidebar />);
    fireEvent.click(screen.getByRole('button', { name: 'Bookmark this page' }));
    expect(store.getState().ApplicationState.bookmarkModalOpen).toBe(true);

    fireEvent.click(screen.getByRole('button', { name: 'Delete the bookmark on page 4' }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    });
    expect(requests.map((request) => `${request.method} ${request.url}`)).toEqual(['DELETE http://api.test/api/v14/delete/bookmark?id=a']);
    expect(store.getState().BookmarksState.bookmarks).toEqual([]);
    expect(screen.getByText("No bookmarks yet. Press + to bookmark the page you're on.")).toBeTruthy();
  });
});
