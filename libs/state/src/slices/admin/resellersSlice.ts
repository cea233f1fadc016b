import { createSlice } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { listReducers } from './collectionReducers';

export interface ResellersStateT {
  resellers: unknown[];
  resellerAllResult: { result: unknown[] };
}

export const initialResellersState: ResellersStateT = { resellers: [], resellerAllResult: { result: [] } };

const resellers = listReducers<ResellersStateT, 'resellers'>('resellers');

const resellersSlice = createSlice({
  name: 'resellers',
  initialState: initialResellersState,
  reducers: { setResellers: resellers.set, addResellers: resellers.add },
});

export const resellersReducer = resellersSlice.reducer;
export const resellersActions = { ...resellersSlice.actions, asyncActions: {} };
export const resellersSelectors = { getResellers: (state: RootState) => state.ResellersState.resellers };
