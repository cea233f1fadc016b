import { qmLogger, type AreaLogger } from '../logger/qmLogger';

/**
 * Token refresh without any user interface: one refresh at a time for the
 * whole client, an access token on demand, and renewal shortly before expiry.
 *
 * The identity provider rotates refresh tokens on every use and revokes the
 * whole grant when a consumed one is presented again, so every refresh of the
 * client goes through a single flight that reads the latest refresh token.
 * Everything the module needs from the outside (the user, the token request,
 * the clock, the timers and the wake-up signals) is passed in, so it runs
 * under Node and with fake timers.
 */

export type RefreshOutcome = 'refreshed' | 'rejected' | 'unavailable' | 'no-refresh-token' | 'superseded';

/** Refreshes the tokens; the reason only appears in log lines. */
export type RefreshTokens = (reason: string) => Promise<RefreshOutcome>;

/** The parts of a signed-in user that refreshing looks at. */
export interface RefreshableUser {
  access_token?: string | null;
  refresh_token?: string | null;
  /** Seconds since 1970. */
  expires_at?: number | null;
}

/** The refresh now running, shared by every refresher made over the same slot. */
export interface InFlightSlot {
  current: Promise<RefreshOutcome> | null;
}

export const RENEW_BEFORE_EXPIRY_MS = 60_000;
export const RENEW_RETRY_DELAYS_MS: readonly number[] = [5_000, 15_000, 30_000, 60_000];
export const DEFAULT_MIN_TOKEN_LIFE_MS = 30_000;
/**
 * The shortest wait between a token and its renewal while the token is still
 * valid. Without it a token that lives 60 seconds or less would be due again
 * the moment it arrived, and the schedule would refresh in a tight loop.
 */
export const MIN_RENEW_DELAY_MS = 5_000;

const defaultLogger: AreaLogger = qmLogger;

export function createInFlightSlot(): InFlightSlot {
  return { current: null };
}

/**
 * Only "invalid_grant" means the refresh token itself is no good. Any other
 * code, or no code at all, is an outage or a configuration fault that signing
 * the user out would not fix; during an outage it would sign out everyone
 * whose token came due.
 */
export function isRefreshTokenRejected(err: unknown): boolean {
  if (typeof err !== 'object' || err === null) return false;
  const record = err as { error?: unknown; code?: unknown; body?: unknown };
  if (record.error === 'invalid_grant' || record.code === 'invalid_grant') return true;
  const body = record.body as { error?: unknown } | undefined;
  return typeof body === 'object' && body !== null && body.error === 'invalid_grant';
}

/** Milliseconds the user's access token has left; unlimited without an expiry. */
export function remainingMs(user: RefreshableUser, now: number): number {
  return user.expires_at == null ? Number.POSITIVE_INFINITY : user.expires_at * 1000 - now;
}

export interface TokenRefresherOptions<U extends RefreshableUser> {
  getUser: () => U | null | undefined;
  inFlight: InFlightSlot;
  /** The refresh-token grant; answers the new user or throws the provider's error. */
  requestRefresh: (user: U) => Promise<U>;
  /** Makes the new user visible to every caller and stores it. */
  commit: (user: U) => void | Promise<void>;
  logger?: AreaLogger;
}

export function createTokenRefresher<U extends RefreshableUser>(options: TokenRefresherOptions<U>): RefreshTokens {
  const { getUser, inFlight, requestRefresh, commit, logger = defaultLogger } = options;

  const run = async (reason: string): Promise<RefreshOutcome> => {
    const user = getUser();
    if (!user?.refresh_token) return 'no-refresh-token';
    logger.log(`[AuthProvider] Refreshing tokens (${reason})`);
    try {
      const next = await requestRefresh(user);
      if (getUser() !== user) {
        logger.log(`[AuthProvider] Discarding refresh result, user changed (${reason})`);
        return 'superseded';
      }
      await commit(next);
      logger.log(`[AuthProvider] Token refresh succeeded (${reason})`);
      return 'refreshed';
    } catch (err) {
      if (isRefreshTokenRejected(err)) {
        logger.warn(`[AuthProvider] Refresh token rejected by server (${reason}):`, describeError(err));
        return 'rejected';
      }
      logger.warn(`[AuthProvider] Token endpoint gave no usable answer (${reason}):`, describeError(err));
      return 'unavailable';
    }
  };

  return (reason) => {
    if (inFlight.current) {
      logger.log(`[AuthProvider] Refresh already in flight, joining it (${reason})`);
      return inFlight.current;
    }
    const promise = run(reason).finally(() => {
      if (inFlight.current === promise) inFlight.current = null;
    });
    inFlight.current = promise;
    return promise;
  };
}

/**
 * The error's kind and message only: a provider's error object may carry the
 * request or response, and with them tokens, which must never reach a log line.
 */
export function describeError(err: unknown): string {
  if (err instanceof Error) {
    const code = (err as { error?: unknown }).error;
    return typeof code === 'string' && code !== err.message ? `${err.name}: ${code}: ${err.message}` : `${err.name}: ${err.message}`;
  }
  return String(err);
}

export interface AccessTokenGetterOptions<U extends RefreshableUser> {
  getUser: () => U | null | undefined;
  refreshTokens: RefreshTokens;
  onRejected: () => void;
  now: () => number;
  minTokenLifeMs?: number;
}

/** A getter that answers an access token valid now, refreshing first when it is about to run out. */
export function createAccessTokenGetter<U extends RefreshableUser>(
  options: AccessTokenGetterOptions<U>,
): () => Promise<string | null> {
  const { getUser, refreshTokens, onRejected, now, minTokenLifeMs = DEFAULT_MIN_TOKEN_LIFE_MS } = options;
  return async () => {
    let user = getUser();
    if (!user?.access_token) return null;
    if (remainingMs(user, now()) < minTokenLifeMs && user.refresh_token) {
      const outcome = await refreshTokens('offline-queue');
      if (outcome === 'rejected') {
        onRejected();
        return null;
      }
      user = getUser();
      if (!user?.access_token) return null;
    }
    return remainingMs(user, now()) > 0 ? user.access_token : null;
  };
}

/** Subscribes to "the application is back" signals and answers the unsubscribe function. */
export type WakeSubscription = (listener: (trigger: string) => void) => () => void;

export interface TokenRenewalOptions<U extends RefreshableUser> {
  getUser: () => U | null | undefined;
  refreshTokens: RefreshTokens;
  onRejected: () => void;
  now: () => number;
  setTimeout: (fn: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
  onWake: WakeSubscription;
  logger?: AreaLogger;
}

/**
 * How long to wait before renewing a token with `remaining` milliseconds left.
 * Normally a minute before expiry; a token that is already expired is renewed
 * at once. A short-lived token that is still valid waits at least half its
 * remaining life (and never less than MIN_RENEW_DELAY_MS), so that a provider
 * issuing tokens of a minute or less does not get a refresh loop.
 */
export function renewalDelayMs(remaining: number): number {
  if (remaining <= 0) return 0;
  const due = remaining - RENEW_BEFORE_EXPIRY_MS;
  return Math.max(due, Math.round(remaining / 2), MIN_RENEW_DELAY_MS);
}

/** Starts proactive renewal for the current user and answers its stop function. */
export function startTokenRenewal<U extends RefreshableUser>(options: TokenRenewalOptions<U>): () => void {
  const { getUser, refreshTokens, onRejected, now, onWake, logger = defaultLogger } = options;
  let stopped = false;
  let attempting = false;
  let failures = 0;
  let timer: unknown;
  let hasTimer = false;

  const clearTimer = () => {
    if (hasTimer) options.clearTimeout(timer);
    hasTimer = false;
  };
  const setTimer = (ms: number, reason: string) => {
    clearTimer();
    timer = options.setTimeout(() => {
      hasTimer = false;
      void attempt(reason);
    }, ms);
    hasTimer = true;
  };
  const renewable = (user: U | null | undefined): user is U => user?.expires_at != null && !!user.refresh_token;

  const arm = () => {
    const user = getUser();
    if (!renewable(user)) return;
    const delay = renewalDelayMs(remainingMs(user, now()));
    logger.log(`[AuthProvider] Scheduling silent token renewal in ${Math.round(delay / 1000)}s`);
    setTimer(delay, 'proactive');
  };

  const attempt = async (reason: string) => {
    if (stopped || attempting) return;
    attempting = true;
    clearTimer();
    try {
      const outcome = await refreshTokens(reason);
      if (stopped) return;
      switch (outcome) {
        case 'refreshed':
          failures = 0;
          arm();
          break;
        case 'rejected':
          onRejected();
          break;
        case 'unavailable': {
          const delay = RENEW_RETRY_DELAYS_MS[Math.min(failures, RENEW_RETRY_DELAYS_MS.length - 1)];
          failures += 1;
          logger.log(`[AuthProvider] Token renewal unavailable, retrying in ${Math.round(delay / 1000)}s`);
          setTimer(delay, 'proactive-retry');
          break;
        }
        default:
          // No refresh token, or the user changed: whoever changed the user restarts renewal.
          break;
      }
    } finally {
      attempting = false;
    }
  };

  const unsubscribe = onWake((trigger) => {
    if (stopped) return;
    const user = getUser();
    if (!renewable(user)) return;
    if (remainingMs(user, now()) <= RENEW_BEFORE_EXPIRY_MS) void attempt(`wake:${trigger}`);
  });

  arm();

  return () => {
    stopped = true;
    clearTimer();
    unsubscribe();
  };
}
