import { createSlice } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';
import { listReducers } from './collectionReducers';

export interface AppModulesStateT {
  appModules: unknown[];
}

export const initialAppModulesState: AppModulesStateT = { appModules: [] };

const appModules = listReducers<AppModulesStateT, 'appModules'>('appModules');

const appModulesSlice = createSlice({
  name: 'appModules',
  initialState: initialAppModulesState,
  reducers: { setAppModules: appModules.set, addAppModules: appModules.add },
});

export const appModulesReducer = appModulesSlice.reducer;
export const appModulesActions = { ...appModulesSlice.actions, asyncActions: {} };
export const appModulesSelectors = { getAppModules: (state: RootState) => state.AppModulesState.appModules };
