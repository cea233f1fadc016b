import { apiRequest, keepaliveFor } from '../http/apiRequest';
import { ensureOkResponse } from '../http/responses';
import { createAppAsyncThunk } from '../http/thunk';
import type { RootState } from '../store/rootState';

export type SaveVerb = 'add' | 'update' | 'delete';

export interface SaveThunkOptions<T extends { id: string }> {
  /** The slice name, the first part of the action types. */
  slice: string;
  /** The entity in the API's paths: "/api/v14/add/<entity>". */
  entity: string;
  /** The body the API takes for an add or update; `now` is the time of the save. */
  apiForm: (record: T, verb: 'add' | 'update', now: Date) => unknown;
  /** Lets a body small enough be sent with keepalive, so a save made as the page is hidden can finish. */
  keepalive?: boolean;
  /** Sends the analytics event of a save before its request. */
  event?: (verb: SaveVerb, record: T, state: RootState) => void;
}

/**
 * The add, update and delete calls of one record collection. Every answer goes
 * through `ensureOkResponse`, so a refusal (also one the server answers with a
 * 200 carrying an error) rejects the thunk and is never shown as saved.
 */
export function createSaveThunks<T extends { id: string }>(options: SaveThunkOptions<T>) {
  const { slice, entity } = options;

  const send = async (
    api: { getState: () => RootState; extra: import('../http/services').StateServices },
    verb: SaveVerb,
    record: T,
  ) => {
    options.event?.(verb, record, api.getState());
    const body = verb === 'delete' ? undefined : options.apiForm(record, verb, api.extra.now());
    await ensureOkResponse(
      await apiRequest(api, {
        method: verb === 'add' ? 'POST' : verb === 'update' ? 'PUT' : 'DELETE',
        path: `/api/v14/${verb}/${entity}`,
        query: verb === 'add' ? undefined : { id: record.id },
        body,
        keepalive: options.keepalive && body !== undefined && keepaliveFor(body),
      }),
    );
  };

  return {
    add: createAppAsyncThunk(`${slice}/add`, async (record: T, api) => {
      await send(api, 'add', record);
      return record;
    }),
    update: createAppAsyncThunk(`${slice}/update`, async (record: T, api) => {
      await send(api, 'update', record);
      return record;
    }),
    delete: createAppAsyncThunk(`${slice}/delete`, async (record: T, api) => {
      await send(api, 'delete', record);
      return record.id;
    }),
  };
}
