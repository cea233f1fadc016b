import { bookmarkToApi } from '@quillmere/data';
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Bookmark } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { applicationPlainActions } from '../application/applicationSlice';
import { createDeltaThunk } from '../deltaThunk';
import { storeServerMark } from '../loadTracking';
import { recordListReducers } from '../recordListReducers';
import { createSaveThunks } from '../saveThunks';

export interface BookmarksStateT {
  bookmarks: Bookmark[];
  bookmarkPageLabels: Record<string, string>;
}

export const initialBookmarksState: BookmarksStateT = { bookmarks: [], bookmarkPageLabels: {} };

const get = createAppAsyncThunk('bookmarks/get', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'Bookmarks', { bookmarkOpts: {} }, args);
  storeServerMark(api.dispatch, result);
  // The API leaves the list out for a user without bookmarks.
  return result.bookmarks ?? [];
});

const delta = createDeltaThunk<Bookmark>({
  slice: 'bookmarks',
  collection: 'bookmarks',
  resultKey: 'bookmark',
  mark: (state) => state.ApplicationState.lastPoll.bookmarksServerMillisec,
  setMark: applicationPlainActions.setBookmarksServerMilliSec,
});

const saves = createSaveThunks<Bookmark>({
  slice: 'bookmarks',
  entity: 'bookmark',
  apiForm: (bookmark) => bookmarkToApi(bookmark),
  event: (verb, bookmark) => {
    if (verb !== 'add') return;
    sendGuardedEvent('Webapp/BookmarkCreated', () => ({
      location: bookmark.location,
      text: bookmark.text,
      version: bookmark.version,
    }));
  },
});

const list = recordListReducers<BookmarksStateT, 'bookmarks'>('bookmarks');

const bookmarksSlice = createSlice({
  name: 'bookmarks',
  initialState: initialBookmarksState,
  reducers: {
    setBookmarks: list.set,
    addBookmarks: list.prepend,
    deltaBookmarks: list.delta,
    setBookmarkPageLabels(state, action: PayloadAction<Record<string, string>>) {
      state.bookmarkPageLabels = action.payload;
    },
    updateBookmarkPageLabels(state, action: PayloadAction<{ id: string; label: string }>) {
      state.bookmarkPageLabels[action.payload.id] = action.payload.label;
    },
    clearBookmarks() {
      return initialBookmarksState;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(get.fulfilled, list.set)
      .addCase(delta.fulfilled, list.delta)
      .addCase(saves.add.fulfilled, list.added)
      .addCase(saves.delete.fulfilled, list.deleted);
  },
});

export const bookmarksReducer = bookmarksSlice.reducer;
export const bookmarksPlainActions = bookmarksSlice.actions;
export const bookmarksActions = {
  ...bookmarksSlice.actions,
  asyncActions: { get, delta, add: saves.add, update: saves.update, delete: saves.delete },
};
export const bookmarksSelectors = {
  getBookmarks: (state: RootState) => state.BookmarksState.bookmarks,
  getBookmarkPageLabels: (state: RootState) => state.BookmarksState.bookmarkPageLabels,
  getBookBookmarks: (state: RootState, bookId: string) =>
    state.BookmarksState.bookmarks.filter((bookmark) => bookmark.bookId === bookId),
};
