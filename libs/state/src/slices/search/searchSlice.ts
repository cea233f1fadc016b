import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';

/** Where a find stands: found, not found, wrapped past the end, or still searching. */
export const findStates = { FOUND: 0, NOT_FOUND: 1, WRAPPED: 2, PENDING: 3 } as const;
export type FindState = (typeof findStates)[keyof typeof findStates];

export interface SearchStateT {
  query: string;
  matchCount: number;
  currentMatchCount: number;
  caseSensitive: boolean;
  highlightAll: boolean;
  findState: FindState | undefined;
  open: boolean;
  phraseSearch: boolean;
}

export const initialSearchState: SearchStateT = {
  query: '',
  matchCount: 0,
  currentMatchCount: 0,
  caseSensitive: false,
  highlightAll: false,
  findState: undefined,
  open: false,
  phraseSearch: true,
};

const searchSlice = createSlice({
  name: 'search',
  initialState: initialSearchState,
  reducers: {
    setSearchQuery(state, action: PayloadAction<string>) {
      state.query = action.payload;
    },
    togglePhraseSearch(state) {
      state.phraseSearch = !state.phraseSearch;
    },
    toggleCaseSensitive(state) {
      state.caseSensitive = !state.caseSensitive;
    },
    toggleHighlightAll(state) {
      state.highlightAll = !state.highlightAll;
    },
    setOpen(state, action: PayloadAction<boolean>) {
      state.open = action.payload;
    },
    setFindState(state, action: PayloadAction<FindState | undefined>) {
      state.findState = action.payload;
    },
    setMatchCount(state, action: PayloadAction<number>) {
      state.matchCount = action.payload;
    },
    setCurrentMatchCount(state, action: PayloadAction<number>) {
      state.currentMatchCount = action.payload;
    },
    setCloseAndClear() {
      return initialSearchState;
    },
  },
});

export const searchReducer = searchSlice.reducer;
export const searchActions = { ...searchSlice.actions, asyncActions: {} };
export const searchSelectors = { getSearch: (state: RootState) => state.SearchState };
