import { createContext, useCallback, useContext, useEffect, useMemo, useSyncExternalStore, type ComponentType, type ReactNode } from 'react';
import { recordError, resetAnalyticsIdentity, trackEvent } from '../analytics/services';
import { qmLogger } from '../logger/qmLogger';
import { installDuplicateTabGuard } from './duplicateTabGuard';
import { createBrowserHost, windowBackOnlineSignals, windowWakeSignals } from './hosts';
import { decodeJwt } from './jwt';
import { createOidcSessionClient, probeIdentityProvider, type OidcSettings, type SessionClient, type SessionUser } from './oidcSessionClient';
import { SessionController, type FetchWrapperHooks, type PendingChanges, type SessionHost, type SessionState } from './sessionController';
import { createInFlightSlot } from './tokenRefresh';

/** The access token's claims with the raw token and the user's id: the one decoded-token type of the client. */
export interface AuthContextUser {
  accessToken: string;
  email: string;
  firstName: string;
  lastName: string;
  institution: string;
  permissions: string[];
  reseller?: string;
  resellerId?: string;
  sub: string;
  id: string;
  clientId: string;
  role: string;
  scope: string;
  userScope?: string;
  userScopes?: string[];
  [claim: string]: unknown;
}

/** The outside parts the session works with; the application frame supplies them. */
export interface AuthIntegrations {
  /** Inside the shell: the system browser and "oauth-callback" (see `createShellHost`); a browser page by default. */
  host?: SessionHost;
  fetchWrapper?: FetchWrapperHooks;
  clearAllTables?: () => Promise<void>;
  dispatchLogout?: () => unknown;
  onAccessToken?: (token: string | null) => void;
  /** Queued changes that sign-out must not lose silently; none by default. */
  pendingChanges?: PendingChanges;
  /** Provides the permissions built from the decoded token to the tree below. */
  PermissionsProvider?: ComponentType<{ token: AuthContextUser | null; children?: ReactNode }>;
  /** Only for tests: replaces the OIDC client. */
  client?: SessionClient<SessionUser>;
}

export interface AuthProviderProps extends Partial<OidcSettings> {
  integrations?: AuthIntegrations;
  children?: ReactNode;
}

export interface QuillmereAuth {
  user: AuthContextUser | null;
  logout: () => Promise<void>;
}

interface SessionContextValue {
  state: SessionState<SessionUser>;
  controller: SessionController<SessionUser>;
}

const SessionContext = createContext<SessionContextValue | null>(null);
const AuthContext = createContext<QuillmereAuth | null>(null);

/** Refreshes of every provider instance share one flight, so a re-created provider never spends a refresh token twice. */
const sharedInFlight = createInFlightSlot();

if (typeof window !== 'undefined') installDuplicateTabGuard(window, qmLogger);

function reportAuthError(error: Error): void {
  trackEvent('AuthenticationError', { message: error.message || 'Unknown error' });
  recordError(error);
}

function defaultSettings(props: Partial<OidcSettings>): OidcSettings {
  const origin = typeof window !== 'undefined' ? window.location.origin : '';
  return {
    authority: props.authority ?? origin,
    client_id: props.client_id ?? '',
    redirect_uri: props.redirect_uri ?? origin,
    post_logout_redirect_uri: props.post_logout_redirect_uri ?? origin,
    response_type: props.response_type ?? 'code',
    scope: props.scope ?? 'openid profile email offline_access',
    silent_redirect_uri: props.silent_redirect_uri,
    automaticSilentRenew: props.automaticSilentRenew,
    extraQueryParams: props.extraQueryParams,
  };
}

/** Gives the client its signed-in user, signs in and out, and keeps the tokens fresh. */
export function AuthProvider({ integrations = {}, children, ...props }: AuthProviderProps) {
  const settingsKey = JSON.stringify(defaultSettings(props));
  // A new settings object restarts the session (and its token refresh), so it only changes with the values.
  const settings = useMemo(() => JSON.parse(settingsKey) as OidcSettings, [settingsKey]);
  const { host, fetchWrapper, clearAllTables, dispatchLogout, onAccessToken, pendingChanges, client } = integrations;

  const controller = useMemo(() => {
    const resolvedHost = host ?? createBrowserHost();
    const storage = resolvedHost.kind === 'shell' ? window.localStorage : window.sessionStorage;
    if (!client) probeIdentityProvider(settings.authority, fetch, (...values) => qmLogger.warn(...values));
    return new SessionController<SessionUser>({
      client: client ?? createOidcSessionClient(settings, storage),
      host: resolvedHost,
      postLogoutRedirectUri: settings.post_logout_redirect_uri,
      extraQueryParams: settings.extraQueryParams,
      localStorage: window.localStorage,
      sessionStorage: window.sessionStorage,
      now: () => Date.now(),
      setTimeout: (fn, ms) => window.setTimeout(fn, ms),
      clearTimeout: (handle) => window.clearTimeout(handle as number),
      onWake: windowWakeSignals(),
      onBackOnline: windowBackOnlineSignals(),
      inFlight: sharedInFlight,
      fetchWrapper,
      clearAllTables,
      dispatchLogout,
      onAccessToken,
      pendingChanges,
      resetAnalyticsIdentity,
      reportError: reportAuthError,
      logger: qmLogger,
    });
    // The integrations are the frame's fixed wiring; only new settings make a new session.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the integrations are fixed wiring; only new settings make a new session
  }, [settings]);

  useEffect(() => {
    void controller.start();
    return () => controller.dispose();
  }, [controller]);

  const state = useSyncExternalStore(controller.subscribe, controller.getState, controller.getState);
  const session = useMemo(() => ({ state, controller }), [state, controller]);

  return (
    <SessionContext.Provider value={session}>
      <AuthContextProvider PermissionsProvider={integrations.PermissionsProvider}>{children}</AuthContextProvider>
    </SessionContext.Provider>
  );
}

/** Decodes the access token into the user the rest of the client sees; no token or one that does not decode gives none. */
export function toAuthContextUser(accessToken: string | null | undefined): AuthContextUser | null {
  if (!accessToken) return null;
  const decoded = decodeJwt<Record<string, unknown>>(accessToken);
  if (!decoded) return null;
  const payload = decoded.payload as Record<string, unknown>;
  return { ...payload, accessToken, id: String(payload.sub ?? '') } as AuthContextUser;
}

/** Hands the signed-in user to `useQuillmereAuth` and to the permissions of the tree below. */
export function AuthContextProvider({
  PermissionsProvider,
  children,
}: {
  PermissionsProvider?: AuthIntegrations['PermissionsProvider'];
  children?: ReactNode;
}) {
  const { state, controller } = useSession();
  const accessToken = state.user?.access_token ?? null;
  const user = useMemo(() => toAuthContextUser(accessToken), [accessToken]);
  const logout = useCallback(() => controller.logout(), [controller]);
  const value = useMemo(() => ({ user, logout }), [user, logout]);
  const body = PermissionsProvider ? <PermissionsProvider token={user}>{children}</PermissionsProvider> : children;
  return <AuthContext.Provider value={value}>{body}</AuthContext.Provider>;
}

/** The signed-in user and sign-out. */
export function useQuillmereAuth(): QuillmereAuth {
  const value = useContext(AuthContext);
  if (!value) throw new Error('useAuth must be used within an AuthProvider');
  return value;
}

/** The session's state and controls, for the sign-in screens. */
export function useSession(): SessionContextValue {
  const value = useContext(SessionContext);
  if (!value) throw new Error('useAuth must be used within an AuthProvider');
  return value;
}
