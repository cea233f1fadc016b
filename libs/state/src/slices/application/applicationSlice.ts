import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { sendGuardedEvent } from '../../analytics/guardedEvent';
import { getReaderAnalyticsContext } from '../../analytics/readerContext';
import { apiRequest } from '../../http/apiRequest';
import { createAppAsyncThunk } from '../../http/thunk';
import type { RootState } from '../../store/rootState';
import { appStateWriteBody } from '../appStates/appStateWrite';

export interface LastPoll {
  allServerMillisec: number | undefined;
  annotationsServerMillisec: number | undefined;
  bookmarksServerMillisec: number | undefined;
  commentsServerMillisec: number | undefined;
}

export type NativeInterceptorStatus = 'on' | 'off';

export interface ApplicationStateT {
  lastPoll: LastPoll;
  toolbarsOpen: boolean;
  annotationsSidebarOpen: boolean;
  bookmarksSidebarOpen: boolean;
  tocSidebarOpen: boolean;
  annotationUpdateModalOpen: boolean;
  annotationAddModalOpen: boolean;
  bookmarkModalOpen: boolean;
  dictionaryPopoverOpen: boolean;
  offlineModalOpen: boolean;
  online: boolean;
  nativeInterceptorStatus: NativeInterceptorStatus;
  userPrefs: { annoPrefs: Record<string, Record<string, unknown>> };
  config: { deltaPollingIntervalSec: number; deltaPollingRealtimeIntervalSec: number };
}

export const initialApplicationState: ApplicationStateT = {
  lastPoll: {
    allServerMillisec: 0,
    annotationsServerMillisec: undefined,
    bookmarksServerMillisec: undefined,
    commentsServerMillisec: undefined,
  },
  toolbarsOpen: false,
  annotationsSidebarOpen: false,
  bookmarksSidebarOpen: false,
  tocSidebarOpen: false,
  annotationUpdateModalOpen: false,
  annotationAddModalOpen: false,
  bookmarkModalOpen: false,
  dictionaryPopoverOpen: false,
  offlineModalOpen: false,
  online: true,
  nativeInterceptorStatus: 'off',
  userPrefs: { annoPrefs: {} },
  config: { deltaPollingIntervalSec: 300, deltaPollingRealtimeIntervalSec: 30 },
};

export interface UpdateAnnoPrefsArgs {
  type: string;
  payload: Record<string, unknown>;
}

/**
 * Saves the last-used payload of one annotation type. The store takes the
 * change at once and the write is not awaited: inside the shell a write that
 * cannot be sent is queued, and elsewhere it is only logged.
 */
const updateAnnoPrefs = createAppAsyncThunk(
  'application/updateAnnoPrefs',
  async ({ type, payload }: UpdateAnnoPrefsArgs, api) => {
    const state = api.getState();
    const annoPrefs = { ...state.ApplicationState.userPrefs.annoPrefs, [type]: payload };
    sendGuardedEvent('Webapp/AnnotationPreferencesUpdated', () => ({
      preferences: annoPrefs,
      ...getReaderAnalyticsContext(state),
    }));
    const now = api.extra.now();
    apiRequest(api, {
      method: 'PUT',
      path: '/api/v14/update/app_state',
      query: { currentDateMs: now.getTime() },
      body: appStateWriteBody({ realm: 'UserPrefState' }, { annoPrefs }, now),
    }).catch((error: unknown) => console.error('[application] Saving annotation preferences failed:', error));
    return { type, annoPrefs };
  },
);

const updateNativeInterceptor = createAppAsyncThunk(
  'application/updateNativeInterceptor',
  async (status: NativeInterceptorStatus) => status,
);

const applicationSlice = createSlice({
  name: 'application',
  initialState: initialApplicationState,
  reducers: {
    updateApplication(state, action: PayloadAction<Partial<ApplicationStateT>>) {
      Object.assign(state, action.payload);
    },
    toggleToolbars(state) {
      state.toolbarsOpen = !state.toolbarsOpen;
    },
    setAllServerMilliSec(state, action: PayloadAction<number | undefined>) {
      // Comments keep their own mark: the comment delta moves it on its own.
      state.lastPoll.allServerMillisec = action.payload;
      state.lastPoll.annotationsServerMillisec = action.payload;
      state.lastPoll.bookmarksServerMillisec = action.payload;
    },
    setAnnotationsServerMilliSec(state, action: PayloadAction<number | undefined>) {
      state.lastPoll.annotationsServerMillisec = action.payload;
    },
    setBookmarksServerMilliSec(state, action: PayloadAction<number | undefined>) {
      state.lastPoll.bookmarksServerMillisec = action.payload;
    },
    setCommentsServerMilliSec(state, action: PayloadAction<number | undefined>) {
      state.lastPoll.commentsServerMillisec = action.payload;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(updateAnnoPrefs.fulfilled, (state, action) => {
        state.userPrefs.annoPrefs[action.payload.type] = action.payload.annoPrefs[action.payload.type];
      })
      .addCase(updateNativeInterceptor.fulfilled, (state, action) => {
        state.nativeInterceptorStatus = action.payload;
      });
  },
});

export const applicationReducer = applicationSlice.reducer;
export const applicationPlainActions = applicationSlice.actions;
export const applicationOwnThunks = { updateAnnoPrefs, updateNativeInterceptor };

export const applicationSelectors = {
  getApplication: (state: RootState) => state.ApplicationState,
  getUserPrefs: (state: RootState) => state.ApplicationState.userPrefs,
  getConfig: (state: RootState) => state.ApplicationState.config,
};
