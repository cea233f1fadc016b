import axios, { AxiosHeaders, type AxiosInstance, type InternalAxiosRequestConfig } from 'axios';
import { getAccessToken } from './tokenState';

let apiv14Url: string | undefined = '/api/v14';
let newapiUrl: string | undefined;
let apiKey: string | undefined;

/** Sets the v14 base; it is read when each request goes out, so it may change at any time. */
export const setApiv14Url = (url: string): void => void (apiv14Url = url);
export const setNewapiUrl = (url: string): void => void (newapiUrl = url);

/**
 * The platform's fixed API key for the v14 client. It comes from the
 * platform's configuration at build time rather than living in the source;
 * without one, requests go out without the `apiKey` parameter.
 */
export const setApiKey = (key: string | undefined): void => void (apiKey = key || undefined);

function withCommonHeaders(config: InternalAxiosRequestConfig): InternalAxiosRequestConfig {
  const headers = AxiosHeaders.from(config.headers);
  // A header the request (or the instance's defaults) already carries wins over the module's token.
  const token = getAccessToken();
  if (token && !headers.has('Authorization')) headers.set('Authorization', `Bearer ${token}`);
  config.headers = headers;
  return config;
}

function createClient(baseUrl: () => string | undefined, missingBaseMessage: string, withApiKey: boolean): AxiosInstance {
  const instance = axios.create({ headers: { Accept: 'application/json', 'content-type': 'application/json' } });
  instance.interceptors.request.use((config) => {
    const base = baseUrl();
    if (!base) throw new Error(missingBaseMessage);
    config.baseURL = base;
    if (withApiKey && apiKey) config.params = { apiKey, ...(config.params ?? {}) };
    // No token refresh is configured in this program, so nothing is awaited
    // here and a failed answer reaches the caller unchanged.
    return withCommonHeaders(config);
  });
  return instance;
}

const apiv14 = createClient(
  () => apiv14Url,
  'API V14 client was accessed before the base URL was set. Please configure this before accessing the client.',
  true,
);
const newapi = createClient(
  () => newapiUrl,
  'Newapi client was accessed before the base URL was set. Please configure this before accessing the client.',
  false,
);

export const getApiv14 = (): AxiosInstance => apiv14;

export function getNewapi(): AxiosInstance {
  if (!newapiUrl) {
    throw new Error('Newapi client was accessed before the base URL was set. Please configure this before accessing the client.');
  }
  return newapi;
}

/** Makes the token the default Authorization of both clients. */
export function addBearerToken(token: string): void {
  apiv14.defaults.headers.common.Authorization = `Bearer ${token}`;
  newapi.defaults.headers.common.Authorization = `Bearer ${token}`;
}

/** Takes the default Authorization away again, so that a signed-out session sends no token. */
export function removeBearerToken(): void {
  delete apiv14.defaults.headers.common.Authorization;
  delete newapi.defaults.headers.common.Authorization;
}

export const getStatus = () => apiv14.get('/status');
