import { combineReducers, configureStore, type Reducer, type UnknownAction } from '@reduxjs/toolkit';
import { buildValues } from '@quillmere/common';
import { useDispatch, useSelector, type TypedUseSelectorHook } from 'react-redux';
import {
  FLUSH,
  PAUSE,
  PERSIST,
  persistReducer,
  persistStore,
  PURGE,
  REGISTER,
  REHYDRATE,
  type Persistor,
  type Storage,
} from 'redux-persist';
import type { StateServices } from '../http/services';
import { saveErrorToastMiddleware } from '../middleware/saveErrorToastMiddleware';
import { annotationsReducer } from '../slices/annotations/annotationsSlice';
import { applicationReducer } from '../slices/application/applicationSlice';
import { appStatesReducer } from '../slices/appStates/appStatesSlice';
import { authReducer } from '../slices/auth/authSlice';
import { bookmarksReducer } from '../slices/bookmarks/bookmarksSlice';
import { booksReducer } from '../slices/books/booksSlice';
import { cloudsReducer } from '../slices/clouds/cloudsSlice';
import { cloudsAndContentReducer } from '../slices/cloudsAndContent/cloudsAndContentSlice';
import { commentsReducer } from '../slices/comments/commentsSlice';
import { homeSettingsReducer } from '../slices/home/homeSettingsSlice';
import { jobsReducer } from '../slices/jobs/jobsSlice';
import { pdfReducer } from '../slices/pdf/pdfSlice';
import { readerReducer } from '../slices/reader/readerSlice';
import { reportReducer } from '../slices/report/reportSlice';
import { searchReducer } from '../slices/search/searchSlice';
import { tagsReducer } from '../slices/tags/tagsSlice';
import { textSelectionReducer } from '../slices/textSelection/textSelectionSlice';
import { usersReducer } from '../slices/users/usersSlice';
import { appModulesReducer } from '../slices/admin/appModulesSlice';
import { institutionsReducer } from '../slices/admin/institutionsSlice';
import { licencesReducer } from '../slices/admin/licencesSlice';
import { logsReducer } from '../slices/admin/logsSlice';
import { publishersReducer } from '../slices/admin/publishersSlice';
import { resellersReducer } from '../slices/admin/resellersSlice';
import { transactionsReducer } from '../slices/admin/transactionsSlice';
import type { AppThunkDispatch, RootState } from './rootState';

/** The 25 slices of the application's store under their state keys. */
export const storeReducers = {
  AnnotationsState: annotationsReducer,
  AppModulesState: appModulesReducer,
  AppStatesState: appStatesReducer,
  AuthState: authReducer,
  BookmarksState: bookmarksReducer,
  BooksState: booksReducer,
  CloudsState: cloudsReducer,
  CommentsState: commentsReducer,
  InstitutionsState: institutionsReducer,
  LicencesState: licencesReducer,
  LogsState: logsReducer,
  PublishersState: publishersReducer,
  ResellersState: resellersReducer,
  TagsState: tagsReducer,
  TransactionsState: transactionsReducer,
  UserState: usersReducer,
  ReaderState: readerReducer,
  ApplicationState: applicationReducer,
  PDFState: pdfReducer,
  ReportState: reportReducer,
  SearchState: searchReducer,
  TextSelectionState: textSelectionReducer,
  JobsState: jobsReducer,
  HomeSettingsState: homeSettingsReducer,
  CloudsAndContentState: cloudsAndContentReducer,
} satisfies { [K in keyof RootState]: Reducer<RootState[K]> };

/** The user-interface settings that outlive a sign-out and a restart. */
export const PERSISTED_KEYS = ['PDFState', 'HomeSettingsState', 'SearchState'] as const satisfies readonly (keyof RootState)[];

export const LOGOUT_PENDING = 'auth/logout/pending';

const combinedReducer = combineReducers(storeReducers);

/** Signing out empties every slice but the persisted settings, before the sign-out's own clears run. */
export const rootReducer: Reducer<RootState, UnknownAction, Partial<RootState>> = (state, action) => {
  if (action.type === LOGOUT_PENDING && state) {
    const kept: Partial<RootState> = {};
    for (const key of PERSISTED_KEYS) (kept as Record<string, unknown>)[key] = state[key];
    return combinedReducer(kept as RootState, action);
  }
  return combinedReducer(state as RootState | undefined, action);
};

export const PERSIST_KEY = 'root';

export interface QuillmereStoreOptions {
  /** The fetch every server call goes through; `vessaFetch` inside the shell. */
  fetch: StateServices['fetch'];
  /** Where the persisted settings live; the web view's local storage in the app. */
  storage: Storage;
  /** Origin put before every REST path; the build value by default. */
  apiOrigin?: string;
  now?: () => Date;
  devTools?: boolean;
}

export function createQuillmereStore(options: QuillmereStoreOptions) {
  const services: StateServices = {
    fetch: options.fetch,
    apiOrigin: options.apiOrigin ?? buildValues.USE_ABSOLUTE_PATH ?? '',
    now: options.now ?? (() => new Date()),
  };
  const persistedReducer = persistReducer(
    { key: PERSIST_KEY, storage: options.storage, whitelist: [...PERSISTED_KEYS] },
    rootReducer as Reducer<RootState, UnknownAction>,
  );
  const store = configureStore({
    reducer: persistedReducer,
    middleware: (getDefaultMiddleware) =>
      getDefaultMiddleware({
        thunk: { extraArgument: services },
        serializableCheck: { ignoredActions: [FLUSH, REHYDRATE, PAUSE, PERSIST, PURGE, REGISTER] },
      }).concat(saveErrorToastMiddleware),
    devTools: options.devTools ?? false,
  });
  // Persisting starts at once; nothing waits for the stored settings to come back.
  const persistor: Persistor = persistStore(store);
  return { store, persistor, services };
}

export type QuillmereStore = ReturnType<typeof createQuillmereStore>['store'];
export type AppDispatch = AppThunkDispatch;

export const useAppDispatch: () => AppDispatch = useDispatch;
export const useAppSelector: TypedUseSelectorHook<RootState> = useSelector;
