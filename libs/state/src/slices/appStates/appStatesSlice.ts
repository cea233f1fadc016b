import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { apiRequest } from '../../http/apiRequest';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { ensureOkResponse, type LoadStatus } from '../../http/responses';
import { createAppAsyncThunk, type ThunkConfig } from '../../http/thunk';
import type { AppState, AppStateTags } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import { addTrackedLoad, isLatestLoad, storeServerMark } from '../loadTracking';
import { appStateWriteBody } from './appStateWrite';

export interface PendingAppStateWrite {
  tags: AppStateTags;
  previous: unknown;
  /** The written state as JSON text, to tell whether a later write replaced it. */
  wrote: string;
}

export interface AppStatesStateT {
  appStates: AppState[];
  status: LoadStatus;
  loadRequestId: string | undefined;
  loadedForUserId: string | undefined;
  pendingWrites: Record<string, PendingAppStateWrite>;
}

export const initialAppStatesState: AppStatesStateT = {
  appStates: [],
  status: 'idle',
  loadRequestId: undefined,
  loadedForUserId: undefined,
  pendingWrites: {},
};

/** The server identifies an app state by its whole tags map. */
export function sameTags(a: AppStateTags | undefined, b: AppStateTags | undefined): boolean {
  const left = (a ?? {}) as Record<string, unknown>;
  const right = (b ?? {}) as Record<string, unknown>;
  const leftKeys = Object.keys(left);
  return (
    leftKeys.length === Object.keys(right).length &&
    leftKeys.every((key) => key in right && left[key] === right[key])
  );
}

type HeldState = AppState['state'];

function putState(list: AppState[], tags: AppStateTags, state: unknown, date?: string): void {
  const held = list.find((appState) => sameTags(appState.tags, tags));
  if (held) {
    held.state = state as HeldState;
    if (date !== undefined) held.date = date;
  } else {
    list.push({ tags, state: state as HeldState, version: '3', ...(date !== undefined ? { date } : {}) });
  }
}

const getAppStates = createAsyncThunk<
  AppState[],
  LoadArgs | void,
  ThunkConfig & { fulfilledMeta: { userId: string | undefined } }
>('appStates/getAppStates', async (loadArgs, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'Your saved settings', { appStateOpts: {} }, args);
  if (!Array.isArray(result.appStates)) throw new Error("Your saved settings couldn't be loaded");
  if (isLatestLoad(api.getState().AppStatesState, { meta: { requestId: api.requestId } })) {
    storeServerMark(api.dispatch, result);
  }
  // The load is only "for this user" when it was not narrowed to some books or another user.
  const narrowed = args.filterBookIds !== undefined || args.userEmail !== undefined;
  const userId = api.getState().AuthState.user.id;
  return api.fulfillWithValue(result.appStates, { userId: narrowed ? undefined : userId });
});

export interface UpdateAppStateArgs {
  tags: AppStateTags;
  state: unknown;
}

const updateAppState = createAppAsyncThunk(
  'appStates/updateAppState',
  async ({ tags, state }: UpdateAppStateArgs, api) => {
    const now = api.extra.now();
    try {
      await ensureOkResponse(
        await apiRequest(api, {
          method: 'PUT',
          path: '/api/v14/update/app_state',
          query: { currentDateMs: now.getTime() },
          body: appStateWriteBody(tags, state, now),
        }),
      );
    } catch (error) {
      const status = (error as { status?: unknown })?.status;
      return api.rejectWithValue({ status: typeof status === 'number' ? status : undefined });
    }
    return { tags, state, date: now.toISOString() };
  },
);

const appStatesSlice = createSlice({
  name: 'appStates',
  initialState: initialAppStatesState,
  reducers: {
    setAppStates(state, action: PayloadAction<AppState[]>) {
      state.appStates = action.payload;
    },
    addAppStates(state, action: PayloadAction<AppState[]>) {
      state.appStates.push(...action.payload);
    },
    clearAppStates() {
      return initialAppStatesState;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(updateAppState.pending, (state, action) => {
        const { tags, state: written } = action.meta.arg;
        const held = state.appStates.find((appState) => sameTags(appState.tags, tags));
        state.pendingWrites[action.meta.requestId] = {
          tags,
          previous: held ? held.state : undefined,
          wrote: JSON.stringify(written ?? null),
        };
        putState(state.appStates, tags, written);
      })
      .addCase(updateAppState.fulfilled, (state, action) => {
        delete state.pendingWrites[action.meta.requestId];
      })
      .addCase(updateAppState.rejected, (state, action) => {
        const write = state.pendingWrites[action.meta.requestId];
        delete state.pendingWrites[action.meta.requestId];
        if (!write) return;
        const index = state.appStates.findIndex((appState) => sameTags(appState.tags, write.tags));
        if (index < 0) return;
        // Undo only while the held state is still what this write put there: a
        // later write to the same tags (accepted or still pending) must stay.
        if (JSON.stringify(state.appStates[index].state ?? null) !== write.wrote) return;
        if (write.previous === undefined) state.appStates.splice(index, 1);
        else state.appStates[index].state = write.previous as HeldState;
      });
    addTrackedLoad(builder, getAppStates, (state, appStates, action) => {
      state.appStates = appStates;
      // The load may have been answered before writes still on their way arrived.
      for (const write of Object.values(state.pendingWrites)) {
        putState(state.appStates, write.tags, JSON.parse(write.wrote));
      }
      state.loadedForUserId = (action.meta as { userId?: string }).userId;
    });
  },
});

export const appStatesReducer = appStatesSlice.reducer;
export const appStatesPlainActions = appStatesSlice.actions;
export const appStatesActions = { ...appStatesSlice.actions, asyncActions: { getAppStates, updateAppState } };
export const appStatesSelectors = {
  getAppStates: (state: RootState) => state.AppStatesState.appStates,
  getStatus: (state: RootState) => state.AppStatesState.status,
  /** Until this holds, a missing app state may simply not be loaded yet. */
  getAppStatesLoaded: (state: RootState) => {
    const userId = state.AuthState.user.id;
    return state.AppStatesState.status === 'loaded' && !!userId && userId === state.AppStatesState.loadedForUserId;
  },
  getAppStatesFailed: (state: RootState) => state.AppStatesState.status === 'failed',
  getAppState: (state: RootState, tags: AppStateTags) =>
    state.AppStatesState.appStates.find((appState) => sameTags(appState.tags, tags)),
};
