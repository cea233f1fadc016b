import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { apiRequest } from '../../http/apiRequest';
import { createAppAsyncThunk } from '../../http/thunk';
import { joinPermissions, type PermissionMap } from '../../permissions/joinPermissions';
import type { RootState } from '../../store/rootState';
import { annotationsPlainActions } from '../annotations/annotationsSlice';
import { appStatesPlainActions } from '../appStates/appStatesSlice';
import { bookmarksPlainActions } from '../bookmarks/bookmarksSlice';
import { booksPlainActions } from '../books/booksSlice';
import { cloudsPlainActions } from '../clouds/cloudsSlice';
import { commentsPlainActions } from '../comments/commentsSlice';
import { tagsPlainActions } from '../tags/tagsSlice';
import { usersPlainActions } from '../users/usersSlice';

export interface AuthUser {
  access_token: string | undefined;
  refresh_token: string | undefined;
  permissions: string[] | undefined;
  clientId: string | undefined;
  id: string | undefined;
  email: string | undefined;
  role: string | undefined;
  firstName: string | undefined;
  lastName: string | undefined;
  institution: string | undefined;
  scope: string | undefined;
  [claim: string]: unknown;
}

export interface AuthStateT {
  user: AuthUser;
  scopeParams: unknown;
  userManager: unknown;
  permissions: PermissionMap;
  institution: string | undefined;
  resellerId: string | undefined;
  reseller: unknown;
}

const emptyUser: AuthUser = {
  access_token: undefined,
  refresh_token: undefined,
  permissions: undefined,
  clientId: undefined,
  id: undefined,
  email: undefined,
  role: undefined,
  firstName: undefined,
  lastName: undefined,
  institution: undefined,
  scope: undefined,
};

export const initialAuthState: AuthStateT = {
  user: emptyUser,
  scopeParams: undefined,
  userManager: undefined,
  permissions: {},
  institution: undefined,
  resellerId: undefined,
  reseller: undefined,
};

/** The signed-in user as sign-in hands it over: the token's claims plus the tokens. */
export interface UpdateAuthUser extends Partial<AuthUser> {
  userId?: string;
  userScopes?: string[];
  userScope?: string;
  resellerId?: string;
}

export interface UpdateAuthArgs {
  user: UpdateAuthUser;
  [extra: string]: unknown;
}

function scopesOf(user: UpdateAuthUser): string[] {
  if (Array.isArray(user.userScopes)) return user.userScopes;
  if (typeof user.userScope === 'string' && user.userScope !== '') return user.userScope.split(' ');
  return [];
}

const updateAuth = createAppAsyncThunk('auth/updateAuth', async (input: UpdateAuthArgs) => ({
  ...input,
  permissions: joinPermissions(input.user.role ?? 'Student', scopesOf(input.user)),
  institution: input.user.institution,
  resellerId: input.user.resellerId,
}));

const getUserScopeParams = createAppAsyncThunk('auth/getUserScopeParams', async (_: void, api) => {
  const response = await apiRequest(api, { method: 'GET', path: '/api/v14/user_scope_params' });
  const body = (await response.json()) as { result?: unknown };
  return body.result;
});

/**
 * Signing out. The root reducer empties the store (all but the three display
 * settings) on this thunk's pending phase; the clears here also drop the
 * remembered load ids, so an answer still on its way for this user is ignored.
 */
const logout = createAppAsyncThunk('auth/logout', async (_: void, api) => {
  api.dispatch(booksPlainActions.clearBooks());
  api.dispatch(cloudsPlainActions.clearClouds());
  api.dispatch(annotationsPlainActions.clearAnnotations());
  api.dispatch(bookmarksPlainActions.clearBookmarks());
  api.dispatch(usersPlainActions.clearUsers());
  api.dispatch(commentsPlainActions.clearComments());
  api.dispatch(tagsPlainActions.clearTags());
  api.dispatch(appStatesPlainActions.clearAppStates());
  api.dispatch(authSlice.actions.clearAuthState());
  return { success: true };
});

const authSlice = createSlice({
  name: 'auth',
  initialState: initialAuthState,
  reducers: {
    setUser(state, action: PayloadAction<AuthUser>) {
      state.user = action.payload;
    },
    setAccessToken(state, action: PayloadAction<string | undefined>) {
      state.user.access_token = action.payload;
    },
    clearAuthState(state) {
      state.user = emptyUser;
      state.scopeParams = undefined;
      state.userManager = undefined;
      state.permissions = {};
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(updateAuth.fulfilled, (state, action) => {
        const { user } = action.payload;
        state.user = { ...emptyUser, ...user, id: user.userId } as AuthUser;
        state.permissions = action.payload.permissions;
        state.resellerId = action.payload.resellerId;
        state.institution = action.payload.institution;
      })
      .addCase(getUserScopeParams.fulfilled, (state, action) => {
        state.scopeParams = action.payload;
      });
  },
});

export const authReducer = authSlice.reducer;
export const authActions = { ...authSlice.actions, asyncActions: { updateAuth, getUserScopeParams, logout } };
export const authSelectors = {
  getUser: (state: RootState) => state.AuthState.user,
  getAccessToken: (state: RootState) => state.AuthState.user.access_token,
  getPermissions: (state: RootState) => state.AuthState.permissions,
  getScopeParams: (state: RootState) => state.AuthState.scopeParams,
  getInstitution: (state: RootState) => state.AuthState.institution,
  getResellerId: (state: RootState) => state.AuthState.resellerId,
};
