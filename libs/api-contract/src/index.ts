export {
  API_V14,
  API_QM_V14,
  API_AB_WC,
  GET_ALL_PATH,
  DELTA_PATH,
  recordChangePath,
  apiUrl,
  type RecordChangeAction,
} from './apiPaths';
export { isRefusalBody, parseJsonText, type ApiEnvelope } from './apiEnvelope';
export { STATUS_UNAUTHORIZED, STATUS_CONFLICT, TRANSIENT_STATUSES, isTransientStatus } from './apiStatuses';
export { bearer, jsonApiHeaders } from './apiHeaders';
