import type { PayloadAction } from '@reduxjs/toolkit';
import { apiRequest } from '../http/apiRequest';
import { UP_TO_VERSION } from '../http/getAll';
import { createAppAsyncThunk } from '../http/thunk';
import type { RootState } from '../store/rootState';

export interface DeltaArgs {
  userEmail?: string;
}

/**
 * The per-collection delta: the records changed since the collection's time
 * mark. A failed answer rejects and leaves the mark alone, so the next poll
 * asks again from the same place.
 */
export function createDeltaThunk<T>(options: {
  slice: string;
  collection: string;
  resultKey: string;
  mark: (state: RootState) => number | undefined;
  setMark: (mark: number | undefined) => PayloadAction<number | undefined>;
}) {
  return createAppAsyncThunk(`${options.slice}/delta`, async (args: DeltaArgs | void, api) => {
    const response = await apiRequest(api, {
      method: 'GET',
      path: `/api/v14/delta/${options.collection}`,
      query: { millisec: options.mark(api.getState()) ?? 0, upToVersion: UP_TO_VERSION, userEmail: args?.userEmail ?? '' },
    });
    if (!response.ok) throw new Error();
    const body = (await response.json()) as { result?: Record<string, unknown> & { serverMillisec?: number } };
    api.dispatch(options.setMark(body.result?.serverMillisec));
    return (body.result?.[options.resultKey] as T[] | undefined) ?? [];
  });
}
