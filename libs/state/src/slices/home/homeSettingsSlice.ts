import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';

/** Where a system cloud stands on the home page, or that it is left out. */
export type SystemCloudPosition = 'top' | 'bottom' | 'hide';

export interface HomeSettingsStateT {
  tileSize: 'small' | 'medium' | 'large' | (string & {});
  myInteractiveLoginsPosition: SystemCloudPosition;
  myPurchasesCloudPosition: SystemCloudPosition;
  hideTitle: boolean;
  hideEmptyClouds: boolean;
  layout: 'grid' | (string & {});
}

export const initialHomeSettingsState: HomeSettingsStateT = {
  tileSize: 'medium',
  myInteractiveLoginsPosition: 'bottom',
  myPurchasesCloudPosition: 'bottom',
  hideTitle: true,
  hideEmptyClouds: false,
  layout: 'grid',
};

const homeSettingsSlice = createSlice({
  name: 'home',
  initialState: initialHomeSettingsState,
  reducers: {
    updateHomeSettings(state, action: PayloadAction<Partial<HomeSettingsStateT>>) {
      Object.assign(state, action.payload);
    },
  },
});

export const homeSettingsReducer = homeSettingsSlice.reducer;
export const homeSettingsActions = { ...homeSettingsSlice.actions, asyncActions: {} };
export const homeSettingsSelectors = { getHomeSettings: (state: RootState) => state.HomeSettingsState };
