// The older client's login: the tokens and the client id it sends with grants.

let accessToken: string | undefined;
let refreshToken: string | undefined;
let clientId: string | undefined;

export const setAccessToken = (token: string | undefined): void => void (accessToken = token);
export const getAccessToken = (): string | undefined => accessToken;
export const setRefreshToken = (token: string | undefined): void => void (refreshToken = token);
export const getRefreshToken = (): string | undefined => refreshToken;
export const setClientId = (id: string | undefined): void => void (clientId = id);
export const getClientId = (): string | undefined => clientId;

type RefreshFailureListener = (error: unknown) => void;
const refreshFailureListeners = new Set<RefreshFailureListener>();

/** Where a failed token refresh would be published; this program configures no refresh, so nothing is. */
export const refreshTokenFailure$ = {
  subscribe(listener: RefreshFailureListener): { unsubscribe: () => void } {
    refreshFailureListeners.add(listener);
    return { unsubscribe: () => void refreshFailureListeners.delete(listener) };
  },
  next(error: unknown): void {
    for (const listener of refreshFailureListeners) listener(error);
  },
};
