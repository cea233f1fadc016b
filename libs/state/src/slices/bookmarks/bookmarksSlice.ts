import { bookmarkToApi } from '@quillmere/data';
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { deltaMerge } from '../../http/deltaMerge';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Bookmark } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { applicationPlainActions } from '../application/applicationSlice';
import { createDeltaThunk } from '../deltaThunk';
import { storeServerMark } from '../loadTracking';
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

const bookmarksSlice = createSlice({
  name: 'bookmarks',
  initialState: initialBookmarksState,
  reducers: {
    setBookmarks(state, action: PayloadAction<Bookmark[]>) {
      state.bookmarks = action.payload;
    },
    addBookmarks(state, action: PayloadAction<Bookmark[]>) {
      state.bookmarks = [...action.payload, ...state.bookmarks];
    },
    deltaBookmarks(state, action: PayloadAction<Bookmark[]>) {
      state.bookmarks = deltaMerge(state.bookmarks, action.payload);
    },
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
      .addCase(get.fulfilled, (state, action) => {
        state.bookmarks = action.payload;
      })
      .addCase(delta.fulfilled, (state, action) => {
        state.bookmarks = deltaMerge(state.bookmarks, action.payload);
      })
      .addCase(saves.add.fulfilled, (state, action) => {
        state.bookmarks.push(action.payload);
      })
      .addCase(saves.delete.fulfilled, (state, action) => {
        state.bookmarks = state.bookmarks.filter((held) => held.id !== action.payload);
      });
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
