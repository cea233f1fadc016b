import { createSlice } from '@reduxjs/toolkit';

export interface QuotableItemsStateT {
  items: Record<string, unknown>;
}

export const initialQuotableItemsState: QuotableItemsStateT = { items: {} };

const quotableItemsSlice = createSlice({ name: 'quotable_item', initialState: initialQuotableItemsState, reducers: {} });

export const quotableItemsReducer = quotableItemsSlice.reducer;
export const quotableItemsActions = { asyncActions: {} };
