import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { apiRequest } from '../../http/apiRequest';
import { deltaMerge } from '../../http/deltaMerge';
import { fetchGetAll, pageOpts, type LoadArgs } from '../../http/getAll';
import type { LoadStatus } from '../../http/responses';
import { createAppAsyncThunk } from '../../http/thunk';
import type { Book } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { addTrackedLoad, isLatestLoad, storeServerMark } from '../loadTracking';
import { readerActions } from '../reader/readerSlice';

export interface SearchResult<T = unknown> {
  result: { items: T[]; moreAvailable: boolean; nextOffset: number; timeMs: number; collection?: string };
}

export interface BooksStateT {
  books: Book[];
  bookList: Book[];
  booksStats: unknown;
  bookSearchResult: SearchResult<Book>;
  listBookForUser: Book[];
  status: LoadStatus;
  loadRequestId: string | undefined;
}

const emptyBookSearchResult = (): SearchResult<Book> => ({
  result: { items: [], moreAvailable: false, nextOffset: 0, collection: '', timeMs: 0 },
});

export const initialBooksState: BooksStateT = {
  books: [],
  bookList: [],
  booksStats: undefined,
  bookSearchResult: emptyBookSearchResult(),
  listBookForUser: [],
  status: 'idle',
  loadRequestId: undefined,
};

const getConnectedBooks = createAppAsyncThunk('books/getConnectedBooks', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'Your books', { bookOpts: pageOpts(args, '-updated') }, args);
  // A load overtaken by a newer one (or by a sign-out) must not move the time marks either.
  if (isLatestLoad(api.getState().BooksState, { meta: { requestId: api.requestId } })) {
    storeServerMark(api.dispatch, result);
  }
  return result.books ?? [];
});

const getBookStats = createAppAsyncThunk('books/getBookStats', async (request: Record<string, unknown>, api) => {
  const response = await apiRequest(api, { method: 'POST', path: '/api/v14/book_page_statistics', body: request });
  const body = (await response.json()) as { result?: unknown };
  return body.result;
});

const booksSlice = createSlice({
  name: 'books',
  initialState: initialBooksState,
  reducers: {
    addBook(state, action: PayloadAction<Book>) {
      state.books.push(action.payload);
    },
    deltaBooks(state, action: PayloadAction<Book[]>) {
      state.books = deltaMerge(state.books, action.payload);
    },
    setBooks(state, action: PayloadAction<Book[]>) {
      state.books = action.payload;
    },
    addBooks(state, action: PayloadAction<Book[]>) {
      state.books.push(...action.payload);
    },
    clearBookSearchResult(state) {
      state.bookSearchResult = emptyBookSearchResult();
    },
    clearBooks(state) {
      state.books = [];
      state.status = 'idle';
      state.loadRequestId = undefined;
      state.bookSearchResult = emptyBookSearchResult();
    },
  },
  extraReducers: (builder) => {
    builder.addCase(getBookStats.fulfilled, (state, action) => {
      state.booksStats = action.payload;
    });
    // The book's record carries its saved pages too, so that opening it again in this session
    // loads them instead of making and saving them once more.
    builder.addCase(readerActions.asyncActions.updateEpubPages.fulfilled, (state, action) => {
      const book = state.books.find((b) => b.id === action.payload.bookId);
      if (book) book.options = { ...book.options, epubPages: action.payload.epubPages };
    });
    addTrackedLoad(builder, getConnectedBooks, (state, books) => {
      state.books = books;
    });
  },
});

export const booksReducer = booksSlice.reducer;
export const booksPlainActions = booksSlice.actions;
export const booksActions = { ...booksSlice.actions, asyncActions: { getConnectedBooks, getBookStats } };
export const booksSelectors = {
  getBooks: (state: RootState) => state.BooksState.books,
  getBookById: (state: RootState, id: string | undefined) =>
    id ? state.BooksState.books.find((book) => book.id === id) : undefined,
  getStatus: (state: RootState): LoadStatus => state.BooksState.status ?? 'idle',
};
