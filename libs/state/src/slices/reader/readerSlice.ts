import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { getReaderAnalyticsContext } from '../../analytics/readerContext';
import { apiRequest } from '../../http/apiRequest';
import { createAppAsyncThunk } from '../../http/thunk';
import type { ViewState } from '../../records/storeRecords';
import type { AppThunk, RootState } from '../../store/rootState';

export interface TOCItem {
  title: string;
  subtitle?: string;
  dest: unknown;
  items?: TOCItem[];
  url?: string | null;
  newWindow?: boolean;
}

export type DocumentControlActions =
  | { type: 'next'; debounce?: number }
  | { type: 'prev'; debounce?: number }
  | { type: 'changeLocation'; location: string | number; debounce?: number }
  | { type: 'gotoToc'; item: TOCItem; debounce?: number }
  | { type: 'customTextSelectionUpdate'; debounce?: number };

export type AnnotationListControlActions = { type: 'scrollTo'; location: string | number };

export interface PageLabel {
  value: string | number;
  label: string;
}

export interface ReaderData {
  title: string;
  bookId: string;
  cloudId: string;
  fileUrl: string;
  locationIndexStart: number;
  locationIndexEnd: number;
  loadingPageLabels: boolean;
  numPages: number;
  lockScroll: boolean;
  pageLabels: PageLabel[] | undefined;
  pageLabelsByLocation: Record<string, string> | undefined;
  outline: TOCItem[] | undefined;
  printMode: boolean;
  bookOptions: { printable: boolean; epubPages?: string };
  hasNumPageBeenSet: boolean;
  hasBookOptBeenSet: boolean;
  viewState: ViewState;
  /** The version of the book's saved "ViewState" app state, as the book was opened ("3" allows drawing). */
  version?: string;
}

export interface ReaderStateT {
  readerData: ReaderData;
  documentControl: DocumentControlActions | undefined;
  annotationListControl: AnnotationListControlActions | undefined;
}

function readerData(viewState: ViewState): ReaderData {
  return {
    title: '',
    bookId: '',
    cloudId: '',
    fileUrl: '',
    locationIndexStart: 0,
    locationIndexEnd: 0,
    loadingPageLabels: true,
    numPages: 0,
    lockScroll: false,
    pageLabels: undefined,
    pageLabelsByLocation: undefined,
    outline: undefined,
    printMode: false,
    bookOptions: { printable: false },
    hasNumPageBeenSet: false,
    hasBookOptBeenSet: false,
    viewState,
  };
}

export const initialReaderState: ReaderStateT = {
  readerData: readerData({ annotationFilter: '', annotationFilterUsers: undefined, epubFont: 'sans-serif' }),
  documentControl: undefined,
  annotationListControl: undefined,
};

/** The reader after a book closes: unlike the first start, the view state names the first page. */
const resetReaderState = (): ReaderStateT => ({
  readerData: readerData({
    annotationFilter: undefined,
    annotationFilterUsers: undefined,
    location: '1',
    pageViewMode: 'OnePage',
    pageNumberStart: 1,
    pageNumberEnd: 1,
    scale: 1,
    epubFont: 'sans-serif',
  }),
  documentControl: undefined,
  annotationListControl: undefined,
});

/**
 * Saves the open book's view state. The store takes the change at once and the
 * write is not awaited; a failure is only written to the console (inside the
 * shell a write that cannot be sent waits in the outbox).
 */
const updateViewState = createAppAsyncThunk('reader/updateViewState', async (fields: ViewState, api) => {
  const { readerData: data } = api.getState().ReaderState;
  const now = api.extra.now();
  apiRequest(api, {
    method: 'PUT',
    path: '/api/v14/update/app_state',
    query: { currentDateMs: now.getTime() },
    body: [
      {
        state: { ...data.viewState, ...fields },
        tags: { webComponent: 'Reader', realm: 'ViewState', bookId: data.bookId },
        date: now.getTime(),
      },
    ],
  }).catch((error: unknown) => console.error('[reader] Saving the view state failed:', error));
  return fields;
});

const updateEpubPages = createAppAsyncThunk(
  'reader/updateEpubPages',
  async ({ bookId, epubPages }: { bookId: string; epubPages: string }, api) => {
    apiRequest(api, { method: 'PUT', path: '/api/v14/update/book_epub_pages/wc', body: { bookId, epubPages } }).catch(
      (error: unknown) => console.error('[reader] Saving the EPUB page map failed:', error),
    );
    return { bookId, epubPages };
  },
);

const readerSlice = createSlice({
  name: 'reader',
  initialState: initialReaderState,
  reducers: {
    updateReaderData(state, action: PayloadAction<Partial<ReaderData>>) {
      Object.assign(state.readerData, action.payload);
    },
    updateLocalViewState(state, action: PayloadAction<ViewState>) {
      Object.assign(state.readerData.viewState, action.payload);
    },
    resetReaderData() {
      return resetReaderState();
    },
    storeDocumentControl(state, action: PayloadAction<DocumentControlActions>) {
      state.documentControl = action.payload;
    },
    clearDocumentControl(state) {
      state.documentControl = undefined;
    },
    updateAnnotationListControl(state, action: PayloadAction<AnnotationListControlActions | undefined>) {
      state.annotationListControl = action.payload;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(updateViewState.fulfilled, (state, action) => {
        Object.assign(state.readerData.viewState, action.payload);
      })
      .addCase(updateEpubPages.fulfilled, (state, action) => {
        state.readerData.bookOptions.epubPages = action.payload.epubPages;
      });
  },
});

/** Stores a navigation request for the viewer; a table-of-contents jump is counted first. */
function updateDocumentControl(request: DocumentControlActions): AppThunk {
  return (dispatch, getState) => {
    if (request.type === 'gotoToc') {
      sendGuardedEvent('Webapp/NavigatedUsingTOC', () => {
        const context = getReaderAnalyticsContext(getState());
        return {
          destination: request.item.dest,
          tocTitle: request.item.title,
          tocSubtitle: request.item.subtitle,
          newWindow: request.item.newWindow,
          bookId: context.bookId,
          cloudId: context.cloudId,
          visiblePageStart: context.visiblePageStart,
          visiblePageEnd: context.visiblePageEnd,
        };
      });
    }
    dispatch(readerSlice.actions.storeDocumentControl(request));
  };
}

export const readerReducer = readerSlice.reducer;
export const readerActions = {
  ...readerSlice.actions,
  updateDocumentControl,
  asyncActions: { updateViewState, updateEpubPages },
};
export const readerSelectors = {
  getReaderData: (state: RootState) => state.ReaderState.readerData,
  getViewState: (state: RootState) => state.ReaderState.readerData.viewState,
  getDocumentControl: (state: RootState) => state.ReaderState.documentControl,
  getAnnotationListControl: (state: RootState) => state.ReaderState.annotationListControl,
};
