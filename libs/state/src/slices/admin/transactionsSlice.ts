import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { emptyPagedResult, type PagedResult } from './collectionReducers';

export interface TransactionsStateT {
  transactionSearchResult: PagedResult;
  transactionSearchCsvResult: PagedResult;
}

export const initialTransactionsState: TransactionsStateT = {
  transactionSearchResult: emptyPagedResult(),
  transactionSearchCsvResult: emptyPagedResult(),
};

const transactionsSlice = createSlice({
  name: 'transactions',
  initialState: initialTransactionsState,
  reducers: {
    clearTransactions() {
      return initialTransactionsState;
    },
    /** Drops the named transactions from both results once the server deleted them. */
    deleteTransactions(state, action: PayloadAction<string[]>) {
      const gone = new Set(action.payload);
      for (const held of [state.transactionSearchResult, state.transactionSearchCsvResult]) {
        held.result.items = held.result.items.filter((item) => !gone.has((item as { id?: string }).id ?? ''));
      }
    },
  },
});

export const transactionsReducer = transactionsSlice.reducer;
export const transactionsActions = { ...transactionsSlice.actions, asyncActions: {} };
export const transactionsSelectors = { getTransactions: (state: RootState) => state.TransactionsState };
