import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';

/** The home page's place, restored when the user comes back to it. */
export interface ScrollPosition {
  containerPosition: number;
  cloudId: string | undefined;
  cloudPosition: number;
}

export interface CloudsAndContentStateT {
  scrollPosition: ScrollPosition;
}

export const initialCloudsAndContentState: CloudsAndContentStateT = {
  scrollPosition: { containerPosition: 0, cloudId: undefined, cloudPosition: 0 },
};

const cloudsAndContentSlice = createSlice({
  name: 'cloudsAndContent',
  initialState: initialCloudsAndContentState,
  reducers: {
    updateScrollPosition(state, action: PayloadAction<Partial<ScrollPosition>>) {
      Object.assign(state.scrollPosition, action.payload);
    },
    resetScrollPosition(state) {
      state.scrollPosition = initialCloudsAndContentState.scrollPosition;
    },
  },
});

export const cloudsAndContentReducer = cloudsAndContentSlice.reducer;
export const cloudsAndContentActions = { ...cloudsAndContentSlice.actions, asyncActions: {} };
export const cloudsAndContentSelectors = {
  getCloudsAndContent: (state: RootState) => state.CloudsAndContentState,
};
