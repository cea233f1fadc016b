export { wrappedFetch, vessaFetch } from './wrappedFetch';
export { adaptiveFetch } from './adaptiveFetch';
export { proxyFetch, toHttpRequest, type HttpRequest, type HttpResponse } from './proxyFetch';
export {
  getIsOnline,
  checkIsOnlineVessa,
  checkIsOnline,
  useIsOnline,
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
export { webViewFetch } from './webViewFetch';
export type { FetchOptions, DownloadStart } from './fetchOptions';
export {
  setLocalMirror,
  setChangeQueue,
  setReplayRunner,
  type LocalMirror,
  type MirrorChange,
  type ChangeQueue,
  type PendingChangeInput,
  type ReplayRunner,
  type ReplayOptions,
  type ReplayCounts,
} from './offlineStore';
export { setFileRoad, setFullLoadRoad, type FileRoad, type FullLoadRoad } from './requestRoads';
export { LOCAL_DATABASE, openShellDatabase, type LocalDatabase, type OpenDatabase } from './offline/localDatabase';
export { createLocalStore, installLocalStore, type LocalStore, type PendingChangesOfSession } from './offline/localStore';
export { SAVE_BATCH_ROWS, type OfflineCache, type OfflineAnswer } from './offline/offlineCache';
export { pendingChangeId, type Outbox, type PendingChange } from './offline/outbox';
export {
  replayBackoffMs,
  REPLAY_BACKOFF_BASE_MS,
  REPLAY_BACKOFF_MAX_MS,
  DEFAULT_REPLAY_LIMIT,
  NOT_SENT_DEPENDS_ON_REFUSED,
} from './offline/replay';
export { NON_JSON_200, ERROR_IN_200 } from './offline/fullLoadRoad';
export { collectionTableName, userTableSuffix } from './offline/tableName';
export { quoteSqlIdentifier } from './offline/sqlIdentifier';
export * from './file-cache';
