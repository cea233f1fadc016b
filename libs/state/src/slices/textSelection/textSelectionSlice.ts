import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import type { RootState } from '../../store/rootState';

export interface SelectionRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface TextSelectionStateT {
  selectedText: string;
  pageNumber: number;
  pageLabel: string;
  selectionRects: SelectionRect[];
  boundingRect: SelectionRect | undefined;
  selecting: boolean;
}

export const initialTextSelectionState: TextSelectionStateT = {
  selectedText: '',
  pageNumber: 0,
  pageLabel: '',
  selectionRects: [],
  boundingRect: undefined,
  selecting: false,
};

const textSelectionSlice = createSlice({
  name: 'textSelection',
  initialState: initialTextSelectionState,
  reducers: {
    updateSelectionData(state, action: PayloadAction<Partial<TextSelectionStateT>>) {
      Object.assign(state, action.payload);
    },
    resetSelectionData() {
      return initialTextSelectionState;
    },
  },
});

export const textSelectionReducer = textSelectionSlice.reducer;
export const textSelectionActions = { ...textSelectionSlice.actions, asyncActions: {} };
export const textSelectionSelectors = { getTextSelection: (state: RootState) => state.TextSelectionState };
