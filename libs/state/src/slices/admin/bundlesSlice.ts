import { createSlice } from '@reduxjs/toolkit';
import { mapReducers } from './collectionReducers';

export interface BundlesStateT {
  bundles: Record<string, { id: string } & Record<string, unknown>>;
}

export const initialBundlesState: BundlesStateT = { bundles: {} };

const bundles = mapReducers<BundlesStateT, 'bundles'>('bundles');

const bundlesSlice = createSlice({
  name: 'product_bundle',
  initialState: initialBundlesState,
  reducers: {
    clearBundles() {
      return initialBundlesState;
    },
    setBundles: bundles.set,
    addBundles: bundles.add,
  },
});

export const bundlesReducer = bundlesSlice.reducer;
export const bundlesActions = { ...bundlesSlice.actions, asyncActions: {} };
