import { bearer } from '@quillmere/api-contract';
import { fetchWrapperLogger } from './logger';
import { probeOnlineStatus } from './onlineState';
import { userIdFromAuthorization } from './requestUser';

export type AuthFailureCallback = () => void;
/** Gives the current access token (bare or already "Bearer …"), refreshed if need be, or none. */
export type AccessTokenProvider = () => Promise<string | null | undefined>;

/** The login that replay and retries send under. */
export interface ReplayLogin {
  /** The whole header value, "Bearer " and the token. */
  authorization: string;
  userId: string;
}

let _onAuthFailure: AuthFailureCallback | undefined;
let _accessTokenProvider: AccessTokenProvider | undefined;

export function setOnAuthFailure(callback: AuthFailureCallback | null | undefined): void {
  _onAuthFailure = callback ?? undefined;
}

export function setAccessTokenProvider(provider: AccessTokenProvider | null | undefined): void {
  _accessTokenProvider = provider ?? undefined;
}

export async function currentLogin(): Promise<ReplayLogin | undefined> {
  if (!_accessTokenProvider) return undefined;
  let token: string | null | undefined;
  try {
    token = await _accessTokenProvider();
  } catch (error) {
    fetchWrapperLogger.error('Access token provider failed:', error);
    return undefined;
  }
  if (!token) return undefined;
  const authorization = bearer(token);
  const userId = userIdFromAuthorization(authorization);
  return userId ? { authorization, userId } : undefined;
}

/**
 * Tells sign-in that the login is unusable, but only once the platform is
 * confirmed reachable: a 401 seen while offline is no reason to sign out.
 */
export async function notifyAuthFailure(): Promise<void> {
  const callback = _onAuthFailure;
  if (!callback) return;
  if (!(await probeOnlineStatus())) return;
  fetchWrapperLogger.log('Notifying auth failure (401, confirmed online)');
  callback();
}
