import { createAsyncThunk } from '@reduxjs/toolkit';
import type { RootState } from '../store/rootState';
import type { StateServices } from './services';

export interface ThunkConfig {
  state: RootState;
  extra: StateServices;
}

/** Every server call of the store is made with this, so it sees the typed state and the injected services. */
export const createAppAsyncThunk = createAsyncThunk.withTypes<ThunkConfig>();
