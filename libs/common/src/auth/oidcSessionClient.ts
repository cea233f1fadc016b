import { Log, OidcClient, User, WebStorageStateStore } from 'oidc-client-ts';
import type { RefreshableUser } from './tokenRefresh';

/** The signed-in user as the session keeps it: the OIDC client's user record. */
export type SessionUser = User;

/** What a sign-in request carries through the identity provider and back. */
export interface SignInState {
  returnUrl: string;
}

/**
 * The identity-provider operations the session needs. The session only talks
 * to this interface, so its logic is tested with a fake and the real client
 * below stays a thin layer over oidc-client-ts.
 */
export interface SessionClient<U extends RefreshableUser = SessionUser> {
  loadUser(): Promise<U | null>;
  storeUser(user: U): Promise<void>;
  removeUser(): Promise<void>;
  /** Creates a sign-in request (its state kept in the state store) and answers its URL. */
  createSignInUrl(args: { state: SignInState; extraQueryParams?: Record<string, string>; prompt?: string }): Promise<string>;
  /** Checks a redirect against its pending state, exchanges the code and answers the new user. */
  completeSignIn(url: string): Promise<{ user: U; state: SignInState | undefined }>;
  /** The refresh-token grant for the given user. */
  refresh(user: U): Promise<U>;
  createSignOutUrl(args: { postLogoutRedirectUri: string }): Promise<string>;
}

export interface OidcSettings {
  authority: string;
  client_id: string;
  redirect_uri: string;
  post_logout_redirect_uri: string;
  response_type: string;
  scope: string;
  silent_redirect_uri?: string;
  automaticSilentRenew?: boolean;
  extraQueryParams?: Record<string, string>;
}

type RefreshArgs = Parameters<OidcClient['useRefreshToken']>[0];

// The library's debug lines carry request URLs with codes and states, which must never reach the console.
Log.setLevel(Log.NONE);

function trimSlash(url: string): string {
  return url.replace(/\/+$/, '');
}

/** Key under which the signed-in user is stored: "oidc.user:{authority}:{client_id}". */
export function storedUserKey(settings: Pick<OidcSettings, 'authority' | 'client_id'>): string {
  return `oidc.user:${settings.authority}:${settings.client_id}`;
}

/**
 * The session client on oidc-client-ts: authorisation-code flow with PKCE
 * (S256) and a checked state, fixed endpoints under the authority without
 * discovery, and the user and pending sign-ins kept in `store` under "oidc.".
 */
export function createOidcSessionClient(settings: OidcSettings, store: Storage): SessionClient<SessionUser> {
  const base = trimSlash(settings.authority);
  const stateStore = new WebStorageStateStore({ prefix: 'oidc.', store });
  const client = new OidcClient({
    authority: settings.authority,
    client_id: settings.client_id,
    redirect_uri: settings.redirect_uri,
    post_logout_redirect_uri: settings.post_logout_redirect_uri,
    response_type: settings.response_type,
    scope: settings.scope,
    extraQueryParams: settings.extraQueryParams,
    stateStore,
    loadUserInfo: false,
    metadata: {
      issuer: settings.authority,
      authorization_endpoint: `${base}/auth`,
      token_endpoint: `${base}/token`,
      userinfo_endpoint: `${base}/userinfo`,
      end_session_endpoint: `${base}/session/end`,
      jwks_uri: `${base}/jwks`,
    },
  });
  const userKey = storedUserKey(settings);

  return {
    async loadUser() {
      const text = store.getItem(userKey);
      if (!text) return null;
      try {
        return User.fromStorageString(text);
      } catch {
        // A damaged record cannot be renewed; starting a fresh sign-in is the only way on.
        return null;
      }
    },
    async storeUser(user) {
      store.setItem(userKey, user.toStorageString());
    },
    async removeUser() {
      store.removeItem(userKey);
    },
    async createSignInUrl({ state, extraQueryParams, prompt }) {
      const request = await client.createSigninRequest({ state, extraQueryParams, prompt });
      return request.url;
    },
    async completeSignIn(url) {
      const response = await client.processSigninResponse(url);
      return { user: new User(response), state: response.userState as SignInState | undefined };
    },
    async refresh(user) {
      if (!user.refresh_token) throw new Error('No refresh token');
      // The library declares a RefreshState class but does not export it at run time; the request only reads these fields.
      const state: RefreshArgs['state'] = {
        refresh_token: user.refresh_token,
        id_token: user.id_token,
        session_state: user.session_state,
        scope: user.scope,
        profile: user.profile,
      };
      const response = await client.useRefreshToken({ state });
      return new User({ ...state, ...response });
    },
    async createSignOutUrl({ postLogoutRedirectUri }) {
      const request = await client.createSignoutRequest({ post_logout_redirect_uri: postLogoutRedirectUri });
      return request.url;
    },
  };
}

/**
 * Asks the authority for its discovery document once, only to warm the
 * connection and to leave a trace when the provider cannot be reached; the
 * answer is not used because the endpoints are fixed.
 */
export function probeIdentityProvider(authority: string, fetchImpl: typeof fetch = fetch, log: (...values: unknown[]) => void = () => {}): void {
  fetchImpl(`${trimSlash(authority)}/.well-known/openid-configuration`).then(
    () => {},
    (error: unknown) => log('Network test failed:', error instanceof Error ? error.message : String(error)),
  );
}
