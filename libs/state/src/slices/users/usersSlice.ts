import { createSelector, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { apiRequest } from '../../http/apiRequest';
import { fetchGetAll, type LoadArgs } from '../../http/getAll';
import { ensureOkResponse } from '../../http/responses';
import { createAppAsyncThunk } from '../../http/thunk';
import { cloudHasBook, type User } from '../../records/storeRecords';
import type { RootState } from '../../store/rootState';
import type { SearchResult } from '../books/booksSlice';
import { storeServerMark } from '../loadTracking';
import { recordListReducers } from '../recordListReducers';

export interface ApiRequestResult {
  performed: boolean;
  success: boolean;
  errMsg: string;
}

export interface UserStateT {
  users: User[];
  institutions: Record<string, unknown>;
  viewingInstitution: unknown;
  searchUserResult: User[];
  searchUserAdvancedResult: SearchResult<User>;
  searchEnrolmentAdvancedResult: SearchResult;
  apiRequestResult: ApiRequestResult;
}

const emptySearch = (): SearchResult<never> => ({
  result: { items: [], moreAvailable: false, nextOffset: 0, timeMs: 0 },
});

const initialRequestResult: ApiRequestResult = { performed: false, success: true, errMsg: '' };

export const initialUserState: UserStateT = {
  users: [],
  institutions: {},
  viewingInstitution: undefined,
  searchUserResult: [],
  searchUserAdvancedResult: emptySearch(),
  searchEnrolmentAdvancedResult: emptySearch(),
  apiRequestResult: initialRequestResult,
};

const getConnectedUsers = createAppAsyncThunk('users/getConnectedUsers', async (loadArgs: LoadArgs | void, api) => {
  const args = loadArgs ?? {};
  const result = await fetchGetAll(api, 'People', { userOpts: { order: '-updated' } }, args);
  storeServerMark(api.dispatch, result);
  return result.users ?? [];
});

const addUser = createAppAsyncThunk('users/addUser', async (user: Partial<User>, api) => {
  await ensureOkResponse(await apiRequest(api, { method: 'POST', path: '/api/v14/add/user', body: user }));
  return user;
});

const updateUser = createAppAsyncThunk('users/updateUser', async (user: Partial<User>, api) => {
  await ensureOkResponse(await apiRequest(api, { method: 'PATCH', path: '/api/v14/user/', body: user }));
  return user;
});

const list = recordListReducers<UserStateT, 'users'>('users');

const usersSlice = createSlice({
  name: 'users',
  initialState: initialUserState,
  reducers: {
    setUsers: list.set,
    addUsers(state, action: PayloadAction<User>) {
      state.users.push(action.payload);
    },
    deltaUsers: list.delta,
    setDefaultInstitution(state, action: PayloadAction<unknown>) {
      state.viewingInstitution = action.payload;
    },
    apiRequestClear(state) {
      state.apiRequestResult = initialRequestResult;
    },
    clearUsers(state) {
      state.users = [];
      state.apiRequestResult = initialRequestResult;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(getConnectedUsers.fulfilled, list.set)
      .addCase(addUser.fulfilled, (state) => {
        state.apiRequestResult = { performed: true, success: true, errMsg: '' };
      })
      .addCase(addUser.rejected, (state) => {
        state.apiRequestResult = {
          performed: true,
          success: false,
          errMsg: 'Error: cannot add user. Check that the entered values are valid.',
        };
      })
      .addCase(updateUser.fulfilled, (state) => {
        state.apiRequestResult = { performed: true, success: true, errMsg: '' };
      })
      .addCase(updateUser.rejected, (state) => {
        state.apiRequestResult = {
          performed: true,
          success: false,
          errMsg: 'Error: cannot update user. Check that the entered values are valid.',
        };
      });
  },
});

export const usersReducer = usersSlice.reducer;
export const usersPlainActions = usersSlice.actions;
export const usersActions = { ...usersSlice.actions, asyncActions: { getConnectedUsers, addUser, updateUser } };

const getUsers = (state: RootState) => state.UserState.users;

/** The members of any cloud that holds the open book, in the order of the users list. */
const getKnownUsers = createSelector(
  [(state: RootState) => state.CloudsState.clouds, getUsers, (state: RootState) => state.ReaderState.readerData.bookId],
  (clouds, users, bookId) => {
    const members = new Set<string>();
    for (const cloud of Object.values(clouds)) {
      if (cloudHasBook(cloud, bookId)) for (const member of cloud.members ?? []) members.add(member);
    }
    return users.filter((user) => members.has(user.id));
  },
);

export const usersSelectors = {
  getUsers,
  getKnownUsers,
  getApiRequestResult: (state: RootState) => state.UserState.apiRequestResult,
};
