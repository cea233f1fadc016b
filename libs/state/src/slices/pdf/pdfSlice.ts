import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { isTouchDevice } from '@quillmere/common';
import type { RootState } from '../../store/rootState';

export interface PDFSettings {
  renderMode: 'canvas' | (string & {});
  redrawDebounceTime: number;
  updateDebounceTime: number;
  maxCanvasPixels: number;
  bufferSize: number;
  flow: 'Horizontal' | (string & {});
  workersEnabled: boolean;
  renderingEngine: 'Web' | (string & {});
  darkMode: boolean;
  continuous: boolean;
  gutterSize: number;
}

export interface PDFStateT {
  slidesView: boolean;
  baseScale: number;
  scale: number;
  mostCommonHeight: number;
  mostCommonWidth: number;
  pageViewMode: 'OnePage' | 'TwoPages';
  settings: PDFSettings;
}

function touchDevice(): boolean {
  try {
    return isTouchDevice();
  } catch {
    return false;
  }
}

export function initialPDFState(): PDFStateT {
  return {
    slidesView: touchDevice(),
    baseScale: 1,
    scale: 1,
    mostCommonHeight: 0,
    mostCommonWidth: 0,
    pageViewMode: 'OnePage',
    settings: {
      renderMode: 'canvas',
      redrawDebounceTime: 0,
      updateDebounceTime: 230,
      maxCanvasPixels: 3000 * 3000,
      bufferSize: 3,
      flow: 'Horizontal',
      workersEnabled: true,
      renderingEngine: 'Web',
      darkMode: true,
      continuous: true,
      gutterSize: 16,
    },
  };
}

const pdfSlice = createSlice({
  name: 'pdf',
  initialState: initialPDFState,
  reducers: {
    updatePDFData(state, action: PayloadAction<Partial<PDFStateT>>) {
      Object.assign(state, action.payload);
    },
    updatePDFSettings(state, action: PayloadAction<Partial<PDFSettings>>) {
      Object.assign(state.settings, action.payload);
    },
  },
});

export const pdfReducer = pdfSlice.reducer;
export const pdfActions = { ...pdfSlice.actions, asyncActions: {} };
export const pdfSelectors = { getPDF: (state: RootState) => state.PDFState };
