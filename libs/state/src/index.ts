// The application store: its factory, slices, actions, thunks and selectors.
export {
  createQuillmereStore,
  storeReducers,
  rootReducer,
  PERSISTED_KEYS,
  PERSIST_KEY,
  LOGOUT_PENDING,
  useAppDispatch,
  useAppSelector,
  type QuillmereStore,
  type QuillmereStoreOptions,
  type AppDispatch,
} from './store/createQuillmereStore';
export type { RootState, RootState as AppState, AppThunk, AppThunkDispatch } from './store/rootState';
export type { StateServices } from './http/services';

export {
  RequestFailure,
  REFUSED,
  CONFLICT,
  markConflict,
  isConflict,
  isRefusal,
  refusalCodeForStatus,
  type RefusalCode,
} from './http/requestFailure';
export { getAllResult, ensureOkResponse, loadStarted, loadFailed, type LoadStatus } from './http/responses';
export { KEEPALIVE_MAX_BYTES } from './http/apiRequest';
export { lookUpDictionary } from './http/dictionary';
export { deltaMerge } from './http/deltaMerge';
export {
  uploadFile,
  saveOwnContent,
  updateOwnContent,
  setOwnContentDeleted,
  type OwnContentItem,
  type OwnContentTransport,
  type UploadFileOptions,
} from './http/ownContent';
export { saveErrorToastMiddleware } from './middleware/saveErrorToastMiddleware';
export { joinPermissions, flattenPermissionTree, type Permission, type PermissionMap } from './permissions/joinPermissions';
export { getReaderAnalyticsContext, tileTypeOfUrl, type ReaderAnalyticsContext, type TileType } from './analytics/readerContext';

export type { GetAllResult, DeltaRecord } from './records/storeRecords';

export {
  annotationsActions,
  annotationsReducer,
  annotationsSelectors,
  type AnnotationsStateT,
  type AnnotationFilters,
  type AnnotationsLoadState,
  type ToolType,
  type ReviewArgs,
  type ApproveAllArgs,
} from './slices/annotations/annotationsSlice';
export { commentsActions, commentsReducer, commentsSelectors, type CommentsStateT } from './slices/comments/commentsSlice';
export {
  bookmarksActions,
  bookmarksReducer,
  bookmarksSelectors,
  type BookmarksStateT,
} from './slices/bookmarks/bookmarksSlice';
export { tagsActions, tagsReducer, tagsSelectors, type TagsStateT } from './slices/tags/tagsSlice';
export { booksActions, booksReducer, booksSelectors, type BooksStateT, type SearchResult } from './slices/books/booksSlice';
export {
  cloudsActions,
  cloudsReducer,
  cloudsSelectors,
  type CloudsStateT,
  type UpdateCloudArgs,
  type UserCloudRights,
} from './slices/clouds/cloudsSlice';
export { usersActions, usersReducer, usersSelectors, type UserStateT, type ApiRequestResult } from './slices/users/usersSlice';
export {
  appStatesActions,
  appStatesReducer,
  appStatesSelectors,
  sameTags,
  type AppStatesStateT,
  type UpdateAppStateArgs,
} from './slices/appStates/appStatesSlice';
export {
  authActions,
  authReducer,
  authSelectors,
  type AuthStateT,
  type AuthUser,
  type UpdateAuthArgs,
} from './slices/auth/authSlice';
export { jobsActions, jobsReducer, jobsSelectors, type Job, type JobsStateT } from './slices/jobs/jobsSlice';
export { applicationActions } from './slices/application/applicationActions';
export {
  applicationReducer,
  applicationSelectors,
  type ApplicationStateT,
  type LastPoll,
  type NativeInterceptorStatus,
} from './slices/application/applicationSlice';
export {
  readerActions,
  readerReducer,
  readerSelectors,
  type ReaderStateT,
  type ReaderData,
  type DocumentControlActions,
  type AnnotationListControlActions,
  type TOCItem,
  type PageLabel,
} from './slices/reader/readerSlice';
export { pdfActions, pdfReducer, pdfSelectors, type PDFStateT, type PDFSettings } from './slices/pdf/pdfSlice';
export { searchActions, searchReducer, searchSelectors, findStates, type FindState, type SearchStateT } from './slices/search/searchSlice';
export {
  textSelectionActions,
  textSelectionReducer,
  textSelectionSelectors,
  type TextSelectionStateT,
} from './slices/textSelection/textSelectionSlice';
export {
  reportActions,
  reportReducer,
  reportSelectors,
  type ReportStateT,
  type ReadStat,
  type UserActivity,
} from './slices/report/reportSlice';
export {
  cloudsAndContentActions,
  cloudsAndContentReducer,
  cloudsAndContentSelectors,
  type CloudsAndContentStateT,
} from './slices/cloudsAndContent/cloudsAndContentSlice';
export {
  homeSettingsActions,
  homeSettingsReducer,
  homeSettingsSelectors,
  type HomeSettingsStateT,
  type SystemCloudPosition,
} from './slices/home/homeSettingsSlice';

export { institutionsActions, institutionsReducer, institutionsSelectors } from './slices/admin/institutionsSlice';
export { licencesActions, licencesReducer, licencesSelectors } from './slices/admin/licencesSlice';
export { logsActions, logsReducer, logsSelectors } from './slices/admin/logsSlice';
export { publishersActions, publishersReducer, publishersSelectors } from './slices/admin/publishersSlice';
export { resellersActions, resellersReducer, resellersSelectors } from './slices/admin/resellersSlice';
export { transactionsActions, transactionsReducer, transactionsSelectors } from './slices/admin/transactionsSlice';
export { appModulesActions, appModulesReducer, appModulesSelectors } from './slices/admin/appModulesSlice';
// Declared by the library for the administration clients; not part of the application's store.
export { bundlesActions, bundlesReducer } from './slices/admin/bundlesSlice';
export { inventoryActions, inventoryReducer } from './slices/admin/inventorySlice';
export { ordersActions, ordersReducer } from './slices/admin/ordersSlice';
export { quotableItemsActions, quotableItemsReducer } from './slices/admin/quotableItemsSlice';
export { announcementsActions, announcementsReducer } from './slices/admin/announcementsSlice';
