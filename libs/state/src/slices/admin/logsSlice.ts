import { createSlice } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { emptyPagedResult, type PagedResult } from './collectionReducers';

export interface LogsStateT {
  streamImportSearchResult: PagedResult & { addToPrevResult: boolean; serverMillisec: number };
  streamImportRulesSearchResult: PagedResult;
}

export const initialLogsState: LogsStateT = {
  streamImportSearchResult: { ...emptyPagedResult(false), addToPrevResult: false, serverMillisec: 0 },
  streamImportRulesSearchResult: emptyPagedResult(),
};

const logsSlice = createSlice({ name: 'logs', initialState: initialLogsState, reducers: {} });

export const logsReducer = logsSlice.reducer;
export const logsActions = { asyncActions: {} };
export const logsSelectors = { getLogs: (state: RootState) => state.LogsState };
