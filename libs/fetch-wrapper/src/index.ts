export { wrappedFetch, vessaFetch } from './wrappedFetch';
export { adaptiveFetch } from './adaptiveFetch';
export { proxyFetch, toHttpRequest, type HttpRequest, type HttpResponse } from './proxyFetch';
export {
  getIsOnline,
  checkIsOnlineVessa,
  subscribeToOnlineState,
  setOidcAuthorityUrl,
  reportNetworkError,
  verifyOnlineStatus,
  verifyOfflineStatus,
  VERIFICATION_THROTTLE_MS,
  VERIFICATION_TIMEOUT_MS,
} from './onlineState';
export {
  setOnAuthFailure,
  setAccessTokenProvider,
  currentLogin,
  type AccessTokenProvider,
  type AuthFailureCallback,
  type ReplayLogin,
} from './authHooks';
export { extractUserIdFromAuthHeader } from './requestUser';
export { syncPendingChanges } from './syncPendingChanges';
export { HttpError, isHttpError, extractApiErrorMessage, type HttpErrorCode } from './httpError';
export { isNetworkError } from './isNetworkError';
export { ensureWrappedFetch, patchFetch } from './patchFetch';
export type { FetchOptions, DownloadStart } from './fetchOptions';
export {
  setLocalMirror,
  setChangeQueue,
  setReplayRunner,
  type LocalMirror,
  type ChangeQueue,
  type PendingChangeInput,
  type ReplayRunner,
  type ReplayOptions,
  type ReplayCounts,
} from './offlineStore';
export { setFileRoad, setFullLoadRoad, type FileRoad, type FullLoadRoad } from './requestRoads';
export { createSqlLocalMirror, LOCAL_DATABASE } from './sqlLocalMirror';
export { collectionTableName, userTableSuffix } from './tableName';
export { quoteSqlIdentifier } from './sqlIdentifier';
export * from './file-cache';
