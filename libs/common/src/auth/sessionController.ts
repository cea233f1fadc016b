import type { AreaLogger } from '../logger/qmLogger';
import type { SessionClient, SignInState } from './oidcSessionClient';
import {
  createAccessTokenGetter,
  createTokenRefresher,
  describeError,
  startTokenRenewal,
  type InFlightSlot,
  type RefreshableUser,
  type RefreshTokens,
  type WakeSubscription,
} from './tokenRefresh';

export type ActiveNavigator =
  | 'signin-redirect'
  | 'signin-callback'
  | 'signin-silent'
  | 'token-refresh'
  | 'signout-redirect'
  | 'signout-silent';

export interface SessionState<U> {
  user: U | null;
  isLoading: boolean;
  error: Error | null;
  sessionExpired: boolean;
  activeNavigator: ActiveNavigator | null;
  isLoggingOut: boolean;
}

export const FORCE_LOGIN_KEY = 'qm_force_login_prompt';
export const LOGOUT_IN_PROGRESS_KEY = 'logout_in_progress';
export const LOGOUT_TIMESTAMP_KEY = 'logout_timestamp';
export const LOGOUT_TIMEOUT_MS = 30_000;

/** Where the program runs: inside the shell (system browser and "oauth-callback") or as a page in a browser. */
export interface SessionHost {
  kind: 'shell' | 'browser';
  /** The page's whole address. */
  currentUrl: () => string;
  /** Shell: opens a URL in the system browser. */
  openUrl: (url: string) => Promise<void>;
  /** Browser: leaves the page for a URL. */
  navigate: (url: string) => void;
  /** Shell: listens to "oauth-callback" and answers the unlisten function. */
  listenOAuthCallback: (handler: (url: string) => void) => Promise<() => void>;
  /** Browser: puts the address back after a sign-in came home. */
  replaceAddress: (path: string) => void;
}

/** The fetch wrapper's hooks, registered inside the shell only. */
export interface FetchWrapperHooks {
  setOnAuthFailure: (handler: (() => void | Promise<void>) | null) => void;
  setAccessTokenProvider: (getter: (() => Promise<string | null>) | null) => void;
  /** Reports the online state at once on subscribing and on every change; answers the unsubscribe function. */
  subscribeToOnlineState: (listener: (online: boolean) => void) => () => void;
}

/** The outbox as sign-out sees it: queued changes that have not reached the server yet. */
export interface PendingChanges {
  isOnline: () => boolean;
  replay: () => Promise<void>;
  pendingChanges: () => number | Promise<number>;
  /** Asks whether to discard `count` changes; answers true to sign out anyway. */
  confirmDiscard: (count: number) => boolean | Promise<boolean>;
}

export interface SessionDependencies<U extends RefreshableUser> {
  client: SessionClient<U>;
  host: SessionHost;
  postLogoutRedirectUri: string;
  extraQueryParams?: Record<string, string>;
  localStorage: Storage;
  sessionStorage: Storage;
  now: () => number;
  setTimeout: (fn: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
  /** Window focus, page visible, network online: wakes the renewal schedule. */
  onWake: WakeSubscription;
  /** The browser's online event and the page becoming visible, named 'window.online' and 'foreground'. */
  onBackOnline: WakeSubscription;
  inFlight: InFlightSlot;
  fetchWrapper?: FetchWrapperHooks;
  /** Empties the offline cache at sign-out. */
  clearAllTables?: () => Promise<void>;
  /** The auth slice's logout thunk, whose pending action resets the store. */
  dispatchLogout?: () => unknown;
  /** Told every new access token (and null when the user is gone). */
  onAccessToken?: (token: string | null) => void;
  pendingChanges?: PendingChanges;
  resetAnalyticsIdentity: () => void;
  /** Reports an error and records the 'AuthenticationError' event. */
  reportError: (error: Error) => void;
  logger: AreaLogger;
}

const INITIAL: SessionState<never> = {
  user: null,
  isLoading: true,
  error: null,
  sessionExpired: false,
  activeNavigator: null,
  isLoggingOut: false,
};

function asError(err: unknown, fallback: string): Error {
  if (err instanceof Error && err.message) return err;
  if (typeof err === 'string' && err) return new Error(err);
  return new Error(fallback);
}

function messageOf(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

function parseUrl(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/**
 * The sign-in session: start-up, sign-in through the system browser or the
 * page, the expired-session recovery, the hooks for the fetch wrapper, and
 * sign-out. It holds no React; the provider subscribes to it.
 */
export class SessionController<U extends RefreshableUser> {
  private state: SessionState<U> = INITIAL;
  /** Always the latest user, updated before anyone is told, so earlier callers read current tokens. */
  private userRef: U | null = null;
  private readonly listeners = new Set<() => void>();
  private readonly cleanups: (() => void)[] = [];
  private readonly refreshTokens: RefreshTokens;
  private readonly getAccessToken: () => Promise<string | null>;
  private disposed = false;
  private stopRenewal: (() => void) | null = null;
  private renewalKey = '';
  private stopExpiredWatch: (() => void) | null = null;
  private logoutTimer: { handle: unknown } | null = null;
  private lastAccessToken: string | null = null;
  private logoutDispatchedWhileSignedOut = false;
  private ruleScheduled = false;

  constructor(private readonly deps: SessionDependencies<U>) {
    this.refreshTokens = createTokenRefresher({
      getUser: () => this.userRef,
      inFlight: deps.inFlight,
      requestRefresh: (user) => deps.client.refresh(user),
      commit: (user) => this.commitRefreshed(user),
      logger: deps.logger,
    });
    this.getAccessToken = createAccessTokenGetter({
      getUser: () => this.userRef,
      refreshTokens: this.refreshTokens,
      onRejected: () => void this.clearUserForReauth(),
      now: deps.now,
    });
  }

  get isShell(): boolean {
    return this.deps.host.kind === 'shell';
  }

  getState = (): SessionState<U> => this.state;

  /** The latest user, also between a change and the re-render that shows it. */
  currentUser(): U | null {
    return this.userRef;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private setState(change: Partial<SessionState<U>>): void {
    if (this.disposed) return;
    if ('user' in change) this.userRef = change.user ?? null;
    const next = { ...this.state, ...change };
    const newError = change.error && change.error !== this.state.error;
    this.state = next;
    if (newError) this.deps.reportError(change.error as Error);
    this.afterChange();
    for (const listener of this.listeners) listener();
  }

  /** Starts the session once per settings; answers nothing, all results arrive as state. */
  async start(): Promise<void> {
    const { host, fetchWrapper } = this.deps;
    if (this.isShell) {
      const unlisten = host.listenOAuthCallback((url) => void this.handleOAuthCallback(url));
      this.cleanups.push(() => void unlisten.then((stop) => stop(), () => {}));
      if (fetchWrapper) {
        fetchWrapper.setOnAuthFailure(() => this.handleAuthFailure());
        fetchWrapper.setAccessTokenProvider(this.getAccessToken);
        this.cleanups.push(() => {
          fetchWrapper.setOnAuthFailure(null);
          fetchWrapper.setAccessTokenProvider(null);
        });
      }
    }
    await this.startUp();
  }

  dispose(): void {
    this.stopRenewal?.();
    this.stopExpiredWatch?.();
    this.cancelLogoutTimer();
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    this.disposed = true;
    this.listeners.clear();
  }

  private async startUp(): Promise<void> {
    const { client, host, logger } = this.deps;
    const address = addressOf(host.currentUrl());
    try {
      if (!this.isShell && address.includes('/authentication/callback')) {
        // A browser comes back from the provider to this page; the shell hears of it through "oauth-callback".
        await this.processSignInResponse(host.currentUrl());
        return;
      }
      if (address.includes('/authentication/callback') || address.includes('/logout')) {
        if (address.includes('/logout')) this.clearLogoutMarkers();
        return;
      }
      const stored = await client.loadUser();
      if (!stored) {
        logger.log('[AuthProvider] No stored user found');
        return;
      }
      if (stored.expires_at != null && stored.expires_at * 1000 <= this.deps.now()) {
        this.userRef = stored;
        this.setState({ activeNavigator: 'token-refresh' });
        const outcome = await this.refreshTokens('startup');
        if (outcome === 'rejected') {
          await this.clearUserForReauth();
        } else if (outcome === 'unavailable' || outcome === 'no-refresh-token') {
          if (this.isShell) this.setState({ user: stored, error: null, sessionExpired: true });
          else await this.clearUserForReauth();
        }
        return;
      }
      this.setState({ user: stored });
    } catch (err) {
      this.setState({ error: asError(err, 'Failed to load user') });
    } finally {
      this.setState({ activeNavigator: null, isLoading: false });
    }
  }

  private async commitRefreshed(user: U): Promise<void> {
    // The reference first, so that no caller can pick up the consumed refresh token, then storage, then the screens.
    this.userRef = user;
    await this.deps.client.storeUser(user);
    this.setState({ user, sessionExpired: false });
  }

  /** Drops the user so that a new sign-in starts; the stored record goes with it. */
  async clearUserForReauth(): Promise<void> {
    this.deps.logger.log('[AuthProvider] Clearing user for re-auth');
    this.userRef = null;
    this.setState({ user: null, sessionExpired: false });
    try {
      await this.deps.client.removeUser();
    } catch (err) {
      this.deps.logger.warn('[AuthProvider] Failed to remove the stored user:', describeError(err));
    }
  }

  private async handleAuthFailure(): Promise<void> {
    const outcome = await this.refreshTokens('401');
    if (outcome === 'rejected' || outcome === 'no-refresh-token') await this.clearUserForReauth();
  }

  /** Starts a sign-in: the system browser inside the shell, the page itself in a browser. */
  signIn = async (state?: SignInState): Promise<void> => {
    const { client, host, localStorage, extraQueryParams } = this.deps;
    if (addressOf(host.currentUrl()).startsWith('/authentication/callback')) return;
    this.setState({ activeNavigator: 'signin-redirect', error: null });
    let url: string;
    try {
      const prompt = localStorage.getItem(FORCE_LOGIN_KEY) === 'true' ? 'login' : undefined;
      url = await client.createSignInUrl({ state: state ?? { returnUrl: returnUrlOf(addressOf(host.currentUrl())) }, extraQueryParams, prompt });
    } catch (err) {
      this.setState({ error: asError(err, 'Signin redirect failed'), activeNavigator: null });
      return;
    }
    if (!this.isShell) {
      host.navigate(url);
      return;
    }
    try {
      await host.openUrl(url);
    } catch (err) {
      this.setState({ error: new Error(`Failed to open browser: ${messageOf(err)}`) });
    }
  };

  private async handleOAuthCallback(text: string): Promise<void> {
    this.deps.logger.log('[AuthProvider] OAuth callback received');
    const url = parseUrl(text);
    if (!url) return;
    if (url.pathname.includes('/logout')) {
      this.finishLogout();
      this.deps.logger.log('Logout completed via OAuth callback with /logout path');
      return;
    }
    await this.processSignInResponse(text);
  }

  private finishLogout(): void {
    this.userRef = null;
    void this.deps.client.removeUser().catch(() => {});
    this.cancelLogoutTimer();
    this.clearLogoutMarkers();
    this.setState({ user: null, isLoggingOut: false, activeNavigator: null });
  }

  private async processSignInResponse(url: string): Promise<void> {
    const { client, localStorage, logger, host } = this.deps;
    this.setState({ isLoading: true, activeNavigator: 'signin-callback' });
    try {
      const { user, state } = await client.completeSignIn(url);
      this.setState({ user, error: null, sessionExpired: false });
      localStorage.removeItem(FORCE_LOGIN_KEY);
      await client.storeUser(user);
      if (!this.isShell) host.replaceAddress(state?.returnUrl ?? '/');
    } catch (err) {
      logger.error('Error processing signin callback:', describeError(err));
      if (this.userRef && !this.state.sessionExpired) {
        // A replayed or stale callback must not disturb a session that works.
        this.deps.reportError(asError(err, 'Authentication failed'));
        logger.warn('[AuthProvider] Ignoring failed signin callback: user already signed in');
      } else {
        this.setState({ error: asError(err, 'Authentication failed') });
      }
    } finally {
      this.setState({ isLoading: false, activeNavigator: null });
    }
  }

  /**
   * Signs out. Changes still waiting in the outbox are sent first when the
   * platform is reachable; any that would still be lost are only discarded
   * once the user agrees.
   */
  logout = async (): Promise<void> => {
    const deps = this.deps;
    if (!(await this.mayDiscardPendingChanges())) return;
    this.setState({ activeNavigator: 'signout-redirect', error: null, isLoggingOut: true });
    try {
      if (this.isShell && deps.clearAllTables) {
        try {
          await deps.clearAllTables();
        } catch (err) {
          deps.logger.warn('Failed to clear cached data during logout:', describeError(err));
        }
      }
      deps.dispatchLogout?.();
      deps.resetAnalyticsIdentity();
      this.userRef = null;
      this.setState({ user: null });
      await deps.client.removeUser();
      const postLogout = `${deps.postLogoutRedirectUri.replace(/\/+$/, '')}/logout`;
      deps.sessionStorage.setItem(LOGOUT_IN_PROGRESS_KEY, 'true');
      deps.sessionStorage.setItem(LOGOUT_TIMESTAMP_KEY, String(deps.now()));
      this.armLogoutTimer();
      const url = await deps.client.createSignOutUrl({ postLogoutRedirectUri: postLogout });
      if (!this.isShell) {
        deps.host.navigate(url);
        return;
      }
      try {
        await deps.host.openUrl(url);
      } catch (err) {
        this.setState({ error: new Error(`Failed to open browser for logout: ${messageOf(err)}`), isLoggingOut: false, activeNavigator: null });
      }
    } catch (err) {
      this.setState({ error: asError(err, 'Signout redirect failed'), isLoggingOut: false, activeNavigator: null });
    }
  };

  private async mayDiscardPendingChanges(): Promise<boolean> {
    const outbox = this.deps.pendingChanges;
    if (!outbox) return true;
    try {
      if (outbox.isOnline()) await outbox.replay();
    } catch (err) {
      this.deps.logger.warn('[AuthProvider] Sending queued changes before sign-out failed:', describeError(err));
    }
    let count = 0;
    try {
      count = await outbox.pendingChanges();
    } catch (err) {
      this.deps.logger.warn('[AuthProvider] Could not count queued changes:', describeError(err));
    }
    return count > 0 ? outbox.confirmDiscard(count) : true;
  }

  private armLogoutTimer(): void {
    this.cancelLogoutTimer();
    const timer = {
      handle: this.deps.setTimeout(() => {
        if (this.logoutTimer !== timer) return;
        this.logoutTimer = null;
        if (this.deps.sessionStorage.getItem(LOGOUT_IN_PROGRESS_KEY) === null) return;
        this.clearLogoutMarkers();
        this.setState({ isLoggingOut: false, activeNavigator: null });
        this.deps.logger.log('Logout timeout - assuming completed');
      }, LOGOUT_TIMEOUT_MS),
    };
    this.logoutTimer = timer;
  }

  private cancelLogoutTimer(): void {
    if (this.logoutTimer) this.deps.clearTimeout(this.logoutTimer.handle);
    this.logoutTimer = null;
  }

  private clearLogoutMarkers(): void {
    this.deps.sessionStorage.removeItem(LOGOUT_IN_PROGRESS_KEY);
    this.deps.sessionStorage.removeItem(LOGOUT_TIMESTAMP_KEY);
  }

  /** Effects that follow the state: token hand-over, renewal, the expired-session watch and the redirect rule. */
  private afterChange(): void {
    const { user } = this.state;
    const token = user?.access_token ?? null;
    if (token !== this.lastAccessToken) {
      this.lastAccessToken = token;
      this.deps.onAccessToken?.(token);
    }
    this.updateRenewal(user);
    this.updateExpiredWatch();
    if (!this.ruleScheduled) {
      this.ruleScheduled = true;
      queueMicrotask(() => {
        this.ruleScheduled = false;
        this.applyRedirectRule();
      });
    }
  }

  private updateRenewal(user: U | null): void {
    const key = user?.expires_at != null && user.refresh_token ? `${user.expires_at}|${user.refresh_token}` : '';
    if (key === this.renewalKey) return;
    this.renewalKey = key;
    this.stopRenewal?.();
    this.stopRenewal = null;
    if (!key) return;
    const { deps } = this;
    this.stopRenewal = startTokenRenewal({
      getUser: () => this.userRef,
      refreshTokens: this.refreshTokens,
      onRejected: () => void this.clearUserForReauth(),
      now: deps.now,
      setTimeout: deps.setTimeout,
      clearTimeout: deps.clearTimeout,
      onWake: deps.onWake,
      logger: deps.logger,
    });
  }

  private updateExpiredWatch(): void {
    const watching = this.isShell && this.state.sessionExpired && this.state.user !== null;
    if (watching === (this.stopExpiredWatch !== null)) return;
    if (!watching) {
      this.stopExpiredWatch?.();
      this.stopExpiredWatch = null;
      return;
    }
    const retry = async (reason: string) => {
      if (!this.state.sessionExpired) return;
      const outcome = await this.refreshTokens(reason);
      if (outcome === 'rejected') await this.clearUserForReauth();
    };
    const stops: (() => void)[] = [];
    const fetchWrapper = this.deps.fetchWrapper;
    if (fetchWrapper) {
      let first = true;
      stops.push(
        fetchWrapper.subscribeToOnlineState((online) => {
          // The state reported at once on subscribing is what made the session expire; only a change counts.
          if (first) {
            first = false;
            return;
          }
          if (online) void retry('back-online:fetch-wrapper');
        }),
      );
    }
    stops.push(this.deps.onBackOnline((trigger) => void retry(`back-online:${trigger}`)));
    this.stopExpiredWatch = () => stops.forEach((stop) => stop());
  }

  /** With nobody signed in and nothing going on, a sign-in starts; the store is reset once per signed-out spell. */
  private applyRedirectRule(): void {
    if (this.disposed) return;
    const { user, isLoading, isLoggingOut, error, activeNavigator } = this.state;
    if (user) {
      this.logoutDispatchedWhileSignedOut = false;
      return;
    }
    if (isLoading || isLoggingOut) return;
    if (!this.logoutDispatchedWhileSignedOut) {
      this.logoutDispatchedWhileSignedOut = true;
      this.deps.dispatchLogout?.();
    }
    if (activeNavigator !== null || (this.isShell && error)) return;
    void this.signIn({ returnUrl: returnUrlOf(addressOf(this.deps.host.currentUrl())) });
  }
}

/** The path, query and fragment of an address. */
export function addressOf(href: string): string {
  const url = parseUrl(href);
  return url ? `${url.pathname}${url.search}${url.hash}` : href;
}

/** Where a sign-in comes back to: the current address, unless that is itself a sign-in or sign-out page. */
export function returnUrlOf(address: string): string {
  return address.includes('/authentication/') || address.includes('/logout') ? '/' : address || '/';
}
