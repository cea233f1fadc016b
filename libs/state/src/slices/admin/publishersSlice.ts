import { createSlice } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { listReducers } from './collectionReducers';

export interface PublishersStateT {
  publishers: unknown[];
}

export const initialPublishersState: PublishersStateT = { publishers: [] };

const publishers = listReducers<PublishersStateT, 'publishers'>('publishers');

const publishersSlice = createSlice({
  name: 'publishers',
  initialState: initialPublishersState,
  reducers: { setPublishers: publishers.set, addPublishers: publishers.add },
});

export const publishersReducer = publishersSlice.reducer;
export const publishersActions = { ...publishersSlice.actions, asyncActions: {} };
export const publishersSelectors = { getPublishers: (state: RootState) => state.PublishersState.publishers };
