// The older promise-based REST client: its two instances, token state and helpers.
export {
  setAccessToken,
  getAccessToken,
  setRefreshToken,
  getRefreshToken,
  setClientId,
  getClientId,
  refreshTokenFailure$,
} from './tokenState';
export { getApiv14, getNewapi, setApiv14Url, setNewapiUrl, setApiKey, addBearerToken, removeBearerToken, getStatus } from './clients';
export { getJwtPayload, isJwtValid } from './jwt';
export { getErrorFromApiResponse } from './errors';
export { Auth, type AuthResult } from './auth';
export { App, type UploadFileArgs } from './app';
