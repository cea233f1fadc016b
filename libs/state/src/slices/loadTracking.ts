import type { ActionReducerMapBuilder, Draft } from '@reduxjs/toolkit';
import { loadFailed, loadStarted, type LoadStatus } from '../http/responses';
import type { GetAllResult } from '../records/storeRecords';
import type { AppThunkDispatch } from '../store/rootState';
import { applicationPlainActions } from './application/applicationSlice';

/** A slice that remembers the last load it started, so older answers can be told apart. */
export interface TracksLoads {
  loadRequestId: string | undefined;
}

/** Latest load wins: only the answer to the last load started (and not cleared since) may change the slice. */
export function isLatestLoad(state: TracksLoads, action: { meta: { requestId: string } }): boolean {
  return state.loadRequestId !== undefined && state.loadRequestId === action.meta.requestId;
}

/**
 * Stores a full load's server time mark as the all, annotations and bookmarks
 * marks. An answer from the offline copy has none, which unsets the marks so
 * the full delta poll waits for a load from the server.
 */
export function storeServerMark(dispatch: AppThunkDispatch, result: GetAllResult): void {
  dispatch(applicationPlainActions.setAllServerMilliSec(result.serverMillisec));
}

/** A slice whose loads follow the shared status rules. */
export interface TracksLoadStatus extends TracksLoads {
  status: LoadStatus;
}

interface LoadThunk<Payload> {
  pending: { match: (action: unknown) => action is { meta: { requestId: string } } };
  fulfilled: { match: (action: unknown) => action is { payload: Payload; meta: { requestId: string } } };
  rejected: { match: (action: unknown) => action is { meta: { requestId: string } } };
}

/**
 * Adds the load status and latest-load rules of one load thunk to a slice: a
 * refresh never hides what is shown, a failed refresh keeps it, and an answer
 * to anything but the latest load is ignored.
 */
export function addTrackedLoad<S extends TracksLoadStatus, Payload>(
  builder: ActionReducerMapBuilder<S>,
  thunk: LoadThunk<Payload>,
  onFulfilled: (state: Draft<S>, payload: Payload, action: { meta: { requestId: string } }) => void,
): void {
  builder
    .addMatcher(thunk.pending.match, (state, action) => {
      state.status = loadStarted(state.status);
      state.loadRequestId = action.meta.requestId;
    })
    .addMatcher(thunk.fulfilled.match, (state, action) => {
      if (!isLatestLoad(state as S, action)) return;
      state.status = 'loaded';
      onFulfilled(state, action.payload, action);
    })
    .addMatcher(thunk.rejected.match, (state, action) => {
      if (!isLatestLoad(state as S, action)) return;
      state.status = loadFailed(state.status);
    });
}
