import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { listReducers } from './collectionReducers';

export interface InventoryStateT {
  activeItems: unknown[];
  transactionInventory: unknown[];
}

export const initialInventoryState: InventoryStateT = { activeItems: [], transactionInventory: [] };

const activeItems = listReducers<InventoryStateT, 'activeItems'>('activeItems');
const transactionItems = listReducers<InventoryStateT, 'transactionInventory'>('transactionInventory');

const inventorySlice = createSlice({
  name: 'inventory',
  initialState: initialInventoryState,
  reducers: {
    setEffectiveItems: activeItems.set,
    addAEffectiveItem(state, action: PayloadAction<unknown>) {
      state.activeItems.push(action.payload);
    },
    setTransactionItems: transactionItems.set,
    addTransactionItem(state, action: PayloadAction<unknown>) {
      state.transactionInventory.push(action.payload);
    },
  },
});

export const inventoryReducer = inventorySlice.reducer;
export const inventoryActions = { ...inventorySlice.actions, asyncActions: {} };
