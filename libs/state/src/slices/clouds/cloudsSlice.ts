import { createSelector, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { apiRequest } from '../../http/apiRequest';
import { fetchGetAll, pageOpts, type LoadArgs } from '../../http/getAll';
import { ensureOkResponse, type LoadStatus } from '../../http/responses';
import { createAppAsyncThunk } from '../../http/thunk';
import {
  cloudBookIds,
  cloudHasBook,
  type Cloud,
  type CloudPermissions,
  type CloudUpdate,
  type GetAllResult,
} from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import type { SearchResult } from '../books/booksSlice';
import { addTrackedLoad, isLatestLoad, storeServerMark } from '../loadTracking';

export type UserCloudRights = { canAddCloud: boolean } & Record<string, unknown>;

export interface CloudsStateT {
  clouds: Record<string, Cloud>;
  institutionClouds: Record<string, Cloud>;
  searchCloudsResult: SearchResult<Cloud>;
  listCloudForUser: Cloud[];
  permissions: UserCloudRights;
  status: LoadStatus;
  loadRequestId: string | undefined;
}

const emptyCloudSearchResult = (): SearchResult<Cloud> => ({
  result: { items: [], moreAvailable: false, nextOffset: 0, timeMs: 0 },
});

export const initialCloudsState: CloudsStateT = {
  clouds: {},
  institutionClouds: {},
  searchCloudsResult: emptyCloudSearchResult(),
  listCloudForUser: [],
  permissions: { canAddCloud: false },
  status: 'idle',
  loadRequestId: undefined,
};

function keyById(clouds: readonly Cloud[]): Record<string, Cloud> {
  const map: Record<string, Cloud> = {};
  for (const cloud of clouds) map[cloud.id] = cloud;
  return map;
}

/** Each cloud takes its own rights from the answer's map, so screens need not look them up. */
function withPermissions(clouds: readonly Cloud[] | undefined, result: GetAllResult): Cloud[] {
  return (clouds ?? []).map((cloud) => ({ ...cloud, permissions: result.cloudPermissions?.[cloud.id] }));
}

function userRights(result: GetAllResult): UserCloudRights {
  return (result.permissions ?? { canAddCloud: false }) as UserCloudRights;
}

const getClouds = createAppAsyncThunk('clouds/getClouds', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'My clouds', { cloudOpts: pageOpts(args, '-updated') }, args);
  if (isLatestLoad(api.getState().CloudsState, { meta: { requestId: api.requestId } })) {
    storeServerMark(api.dispatch, result);
  }
  return { clouds: withPermissions(result.clouds, result), permissions: userRights(result) };
});

const getInstitutionClouds = createAppAsyncThunk('clouds/getInstitutionClouds', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'School clouds', { schoolCloudOpts: pageOpts(args, '-updated') }, args);
  storeServerMark(api.dispatch, result);
  return { schoolClouds: withPermissions(result.schoolClouds, result), permissions: userRights(result) };
});

const addCloud = createAppAsyncThunk('clouds/addCloud', async (cloud: Partial<CloudUpdate>, api) => {
  const response = await ensureOkResponse(
    await apiRequest(api, { method: 'POST', path: '/api/v14/add/cloud', body: cloud }),
  );
  const body = (await response.json()) as { result?: { id?: string } };
  const id = body.result?.id;
  if (typeof id !== 'string' || id === '') throw new Error('The new cloud was not given an id.');
  // The maker of a cloud may do everything with it at once.
  const permissions: CloudPermissions = {
    cloudId: id,
    canEdit: true,
    canAddContent: true,
    canRemoveContent: true,
    canDelete: true,
  };
  // The times are taken here rather than in the reducer, which must stay pure.
  const now = api.extra.now().toISOString();
  return { created: now, updated: now, ...cloud, id, permissions };
});

export interface UpdateCloudArgs extends Partial<CloudUpdate> {
  id: string;
}

const updateCloud = createAppAsyncThunk('clouds/updateCloud', async (update: UpdateCloudArgs, api) => {
  const held = api.getState().CloudsState.clouds[update.id];
  if (!held) {
    console.error(`Cloud ${update.id} not found in state, cannot update.`);
    return update;
  }
  const merged = { ...held, ...update };
  // Without a `books` list the held book ids go along, so books held only as
  // resources are not revoked: the API drops every Book resource the list lacks.
  const books = update.books ?? cloudBookIds(held);
  await ensureOkResponse(
    await apiRequest(api, {
      method: 'PUT',
      path: '/api/v14/update/cloud',
      query: { cloudId: update.id },
      body: {
        name: merged.name,
        description: merged.description,
        members: merged.members,
        books,
        admins: merged.admins,
        archivedFor: merged.archivedFor ?? [],
        addBookAdminOnly: merged.addBookAdminOnly ?? false,
        persistent: merged.persistent ?? false,
        customBookSortOrder: merged.customBookSortOrder ?? false,
        extConfig: merged.extConfig ?? {},
      },
    }),
  );
  return update;
});

const deleteCloud = createAppAsyncThunk('clouds/deleteCloud', async (id: string, api) => {
  await ensureOkResponse(
    await apiRequest(api, { method: 'DELETE', path: '/api/v14/delete/cloud', query: { cloudId: id } }),
  );
  return id;
});

const cloudsSlice = createSlice({
  name: 'clouds',
  initialState: initialCloudsState,
  reducers: {
    setClouds(state, action: PayloadAction<Cloud[]>) {
      state.clouds = keyById(action.payload);
    },
    deltaClouds(state, action: PayloadAction<Cloud[]>) {
      for (const cloud of action.payload) {
        if (cloud.deleted) delete state.clouds[cloud.id];
        else state.clouds[cloud.id] = cloud;
      }
    },
    clearClouds() {
      return initialCloudsState;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(getInstitutionClouds.fulfilled, (state, action) => {
        state.institutionClouds = keyById(action.payload.schoolClouds);
      })
      .addCase(addCloud.fulfilled, (state, action) => {
        state.clouds[action.payload.id] = {
          archivedFor: [],
          axcelerateId: '',
          deleted: false,
          customBookSortOrder: false,
          persistent: true,
          type: 'User',
          extConfig: {},
          institution: '',
          institutions: [],
          resellers: [],
          subject: '',
          yearLevel: '',
          ...action.payload,
        } as unknown as Cloud;
      })
      .addCase(updateCloud.fulfilled, (state, action) => {
        const held = state.clouds[action.payload.id];
        if (held) Object.assign(held, action.payload);
        state.searchCloudsResult.result.items = state.searchCloudsResult.result.items.filter(
          (cloud) => cloud.id !== action.payload.id,
        );
      })
      .addCase(deleteCloud.fulfilled, (state, action) => {
        delete state.clouds[action.payload];
      });
    addTrackedLoad(builder, getClouds, (state, payload) => {
      state.clouds = keyById(payload.clouds);
      state.permissions = payload.permissions;
    });
  },
});

export const cloudsReducer = cloudsSlice.reducer;
export const cloudsPlainActions = cloudsSlice.actions;
export const cloudsActions = {
  ...cloudsSlice.actions,
  asyncActions: { addCloud, getClouds, getInstitutionClouds, deleteCloud, updateCloud },
};

const getClouds_ = (state: RootState) => state.CloudsState.clouds;
const getReaderBookId = (state: RootState) => state.ReaderState.readerData.bookId;

/** The clouds that hold the open book. */
const getKnownClouds = createSelector([getClouds_, getReaderBookId], (clouds, bookId) =>
  Object.values(clouds).filter((cloud) => cloudHasBook(cloud, bookId)),
);

export const cloudsSelectors = {
  getClouds: getClouds_,
  getStatus: (state: RootState): LoadStatus => state.CloudsState.status ?? 'idle',
  getInstitutionClouds: (state: RootState) => state.CloudsState.institutionClouds,
  getPermissions: (state: RootState) => state.CloudsState.permissions,
  getKnownClouds,
};
