import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import {
  createAccessTokenGetter,
  createInFlightSlot,
  createTokenRefresher,
  isRefreshTokenRejected,
  renewalDelayMs,
  startTokenRenewal,
  type RefreshOutcome,
  type RefreshableUser,
} from './tokenRefresh';

const silent = { log: vi.fn(), warn: vi.fn(), dir: vi.fn(), error: vi.fn(), debug: vi.fn() };

class OAuthError extends Error {
  constructor(readonly error: string) {
    super(`provider said ${error}`);
  }
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (err: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const NOW = Date.UTC(2024, 0, 1, 8, 0, 0);

function userExpiringIn(ms: number, refresh = 'rt-1'): RefreshableUser {
  return { access_token: `at-${ms}`, refresh_token: refresh, expires_at: (NOW + ms) / 1000 };
}

describe('isRefreshTokenRejected', () => {
  it.each([
    ['an invalid_grant answer', new OAuthError('invalid_grant'), true],
    ['a code field', { code: 'invalid_grant' }, true],
    ['a 503 carrying server_error', new OAuthError('server_error'), false],
    ['temporarily_unavailable', new OAuthError('temporarily_unavailable'), false],
    ['invalid_client', new OAuthError('invalid_client'), false],
    ['a network failure without a code', new TypeError('Failed to fetch'), false],
    ['nothing', undefined, false],
  ])('%s', (_name, err, expected) => {
    expect(isRefreshTokenRejected(err)).toBe(expected);
  });
});

describe('single-flight refresh', () => {
  it('gives concurrent callers one request and one outcome, also across re-created refreshers', async () => {
    let user: RefreshableUser | null = userExpiringIn(0);
    const slot = createInFlightSlot();
    const pending = deferred<RefreshableUser>();
    const requestRefresh = vi.fn(() => pending.promise);
    const commit = vi.fn((next: RefreshableUser) => {
      user = next;
    });
    const first = createTokenRefresher({ getUser: () => user, inFlight: slot, requestRefresh, commit, logger: silent });
    const recreated = createTokenRefresher({ getUser: () => user, inFlight: slot, requestRefresh, commit, logger: silent });

    const outcomes = Promise.all([first('startup'), first('401'), recreated('proactive')]);
    pending.resolve(userExpiringIn(3600_000, 'rt-2'));

    expect(await outcomes).toEqual(['refreshed', 'refreshed', 'refreshed']);
    expect(requestRefresh).toHaveBeenCalledTimes(1);
    expect(commit).toHaveBeenCalledTimes(1);
    expect(user?.refresh_token).toBe('rt-2');
    expect(slot.current).toBeNull();
  });

  it('reads the latest refresh token for the next flight', async () => {
    let user: RefreshableUser | null = userExpiringIn(0, 'rt-1');
    const seen: (string | null | undefined)[] = [];
    const refresh = createTokenRefresher({
      getUser: () => user,
      inFlight: createInFlightSlot(),
      requestRefresh: async (current) => {
        seen.push(current.refresh_token);
        return userExpiringIn(3600_000, `${current.refresh_token}+`);
      },
      commit: (next) => {
        user = next;
      },
      logger: silent,
    });
    await refresh('a');
    await refresh('b');
    expect(seen).toEqual(['rt-1', 'rt-1+']);
  });

  it('answers superseded and commits nothing when the user changes during the request', async () => {
    let user: RefreshableUser | null = userExpiringIn(0);
    const pending = deferred<RefreshableUser>();
    const commit = vi.fn();
    const refresh = createTokenRefresher({
      getUser: () => user,
      inFlight: createInFlightSlot(),
      requestRefresh: () => pending.promise,
      commit,
      logger: silent,
    });
    const outcome = refresh('startup');
    user = null;
    pending.resolve(userExpiringIn(3600_000));
    expect(await outcome).toBe('superseded');
    expect(commit).not.toHaveBeenCalled();
  });

  it.each<[string, RefreshableUser | null, (() => Promise<RefreshableUser>) | null, RefreshOutcome]>([
    ['no user', null, null, 'no-refresh-token'],
    ['no refresh token', { access_token: 'a', expires_at: 1 }, null, 'no-refresh-token'],
    ['invalid_grant', userExpiringIn(0), () => Promise.reject(new OAuthError('invalid_grant')), 'rejected'],
    ['server_error from a 503', userExpiringIn(0), () => Promise.reject(new OAuthError('server_error')), 'unavailable'],
    ['a time-out', userExpiringIn(0), () => Promise.reject(new Error('timeout')), 'unavailable'],
  ])('%s gives %s without throwing', async (_name, initial, request, expected) => {
    const requestRefresh = vi.fn(request ?? (() => Promise.resolve(userExpiringIn(1))));
    const refresh = createTokenRefresher({
      getUser: () => initial,
      inFlight: createInFlightSlot(),
      requestRefresh,
      commit: vi.fn(),
      logger: silent,
    });
    await expect(refresh('test')).resolves.toBe(expected);
    expect(requestRefresh).toHaveBeenCalledTimes(request ? 1 : 0);
  });

  it('never puts a token into a log line', async () => {
    const lines: unknown[][] = [];
    const record = (...values: unknown[]) => void lines.push(values);
    const logger = { log: record, warn: record, dir: record, error: record, debug: record };
    const failure = Object.assign(new OAuthError('invalid_grant'), { request: { refresh_token: 'secret-rt' } });
    const refresh = createTokenRefresher({
      getUser: () => userExpiringIn(0, 'secret-rt'),
      inFlight: createInFlightSlot(),
      requestRefresh: () => Promise.reject(failure),
      commit: vi.fn(),
      logger,
    });
    await refresh('401');
    expect(lines.length).toBeGreaterThan(0);
    expect(JSON.stringify(lines.map((line) => line.map(String)))).not.toContain('secret-rt');
  });
});

describe('access token on demand', () => {
  it.each<[string, number, RefreshOutcome | null, string | null]>([
    ['40 s left: the current token, no request', 40_000, null, 'at-40000'],
    ['20 s left: refreshes first', 20_000, 'refreshed', 'fresh'],
    ['20 s left, provider unreachable: the still valid token', 20_000, 'unavailable', 'at-20000'],
    ['expired, provider unreachable: nothing', -1_000, 'unavailable', null],
    ['20 s left, refresh rejected: nothing', 20_000, 'rejected', null],
  ])('%s', async (_name, left, outcome, expected) => {
    let user: RefreshableUser | null = userExpiringIn(left);
    const refreshTokens = vi.fn(async (): Promise<RefreshOutcome> => {
      if (outcome === 'refreshed') user = { access_token: 'fresh', refresh_token: 'rt-2', expires_at: NOW / 1000 + 3600 };
      return outcome ?? 'refreshed';
    });
    const onRejected = vi.fn();
    const getter = createAccessTokenGetter({ getUser: () => user, refreshTokens, onRejected, now: () => NOW });
    expect(await getter()).toBe(expected);
    expect(refreshTokens).toHaveBeenCalledTimes(outcome ? 1 : 0);
    if (outcome) expect(refreshTokens).toHaveBeenCalledWith('offline-queue');
    expect(onRejected).toHaveBeenCalledTimes(outcome === 'rejected' ? 1 : 0);
  });

  it('answers nothing without a user and an expired token without a refresh token', async () => {
    const refreshTokens = vi.fn(async (): Promise<RefreshOutcome> => 'refreshed');
    const none = createAccessTokenGetter({ getUser: () => null, refreshTokens, onRejected: vi.fn(), now: () => NOW });
    const expired = { access_token: 'old', expires_at: NOW / 1000 - 1 };
    const stale = createAccessTokenGetter({ getUser: () => expired, refreshTokens, onRejected: vi.fn(), now: () => NOW });
    expect(await none()).toBeNull();
    expect(await stale()).toBeNull();
    expect(refreshTokens).not.toHaveBeenCalled();
  });
});

describe('renewal delay', () => {
  it.each([
    ['an hour-long token renews a minute before expiry', 3_600_000, 3_540_000],
    ['a two-minute token renews at one minute', 120_000, 60_000],
    ['a one-minute token waits half its life instead of looping', 60_000, 30_000],
    ['a 61 s token still waits half its life', 61_000, 30_500],
    ['a very short token waits the minimum', 4_000, 5_000],
    ['an expired token renews at once', 0, 0],
  ])('%s', (_name, remaining, expected) => {
    expect(renewalDelayMs(remaining)).toBe(expected);
  });
});

describe('proactive renewal', () => {
  let wake: ((trigger: string) => void) | undefined;
  const onWake = vi.fn((listener: (trigger: string) => void) => {
    wake = listener;
    return () => {
      wake = undefined;
    };
  });

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(NOW);
    wake = undefined;
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function schedule(user: () => RefreshableUser | null, refreshTokens: (reason: string) => Promise<RefreshOutcome>, onRejected = vi.fn()) {
    return startTokenRenewal({
      getUser: user,
      refreshTokens,
      onRejected,
      now: () => Date.now(),
      setTimeout: (fn, ms) => setTimeout(fn, ms),
      clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
      onWake,
      logger: silent,
    });
  }

  /** Advances the fake clock and answers the seconds since start at which a refresh was asked for. */
  async function attemptTimes(refreshTokens: Mock<() => Promise<string>>, untilMs: number) {
    const times: number[] = [];
    refreshTokens.mockImplementation(async () => {
      times.push((Date.now() - NOW) / 1000);
      return 'unavailable';
    });
    await vi.advanceTimersByTimeAsync(untilMs);
    return times;
  }

  it('retries an unreachable provider after 5, 15, 30, 60 and 60 seconds', async () => {
    const refreshTokens = vi.fn();
    const stop = schedule(() => userExpiringIn(60_000), refreshTokens);
    // The token has a minute left, so the first attempt comes at half of it.
    const times = await attemptTimes(refreshTokens, 30_000 + 5_000 + 15_000 + 30_000 + 60_000 + 60_000);
    expect(times).toEqual([30, 35, 50, 80, 140, 200]);
    expect(refreshTokens.mock.calls.map(([reason]) => reason)).toEqual([
      'proactive',
      'proactive-retry',
      'proactive-retry',
      'proactive-retry',
      'proactive-retry',
      'proactive-retry',
    ]);
    stop();
  });

  it('re-arms for the new token after a refresh and resets the failure count', async () => {
    let user: RefreshableUser = userExpiringIn(120_000);
    const outcomes: RefreshOutcome[] = ['unavailable', 'refreshed', 'unavailable'];
    const times: number[] = [];
    const refreshTokens = vi.fn(async () => {
      times.push((Date.now() - NOW) / 1000);
      const outcome = outcomes.shift() ?? 'unavailable';
      if (outcome === 'refreshed') user = { ...user, expires_at: Date.now() / 1000 + 3600 };
      return outcome;
    });
    const stop = schedule(() => user, refreshTokens);
    await vi.advanceTimersByTimeAsync(60_000 + 5_000 + 3_540_000 + 5_000);
    // 60 s: first try fails; 65 s: the retry succeeds; an hour-long token is due 3540 s later; its failure retries after 5 s again.
    expect(times).toEqual([60, 65, 3605, 3610]);
    stop();
  });

  it('ends the session on a rejection and stops on no-refresh-token or superseded', async () => {
    for (const outcome of ['rejected', 'no-refresh-token', 'superseded'] as const) {
      const onRejected = vi.fn();
      const refreshTokens = vi.fn(async () => outcome);
      const stop = schedule(() => userExpiringIn(0), refreshTokens, onRejected);
      await vi.advanceTimersByTimeAsync(10 * 60_000);
      expect(refreshTokens).toHaveBeenCalledTimes(1);
      expect(onRejected).toHaveBeenCalledTimes(outcome === 'rejected' ? 1 : 0);
      stop();
    }
  });

  it.each([
    ['30 s left', 30_000, 1],
    ['10 minutes left', 600_000, 0],
  ])('a wake-up with %s attempts %i times at once', async (_name, left, calls) => {
    const refreshTokens = vi.fn(async (): Promise<RefreshOutcome> => 'refreshed');
    const stop = schedule(() => userExpiringIn(left), refreshTokens);
    wake?.('focus');
    await vi.advanceTimersByTimeAsync(0);
    expect(refreshTokens).toHaveBeenCalledTimes(calls);
    if (calls) expect(refreshTokens).toHaveBeenCalledWith('wake:focus');
    stop();
  });

  it('runs one attempt at a time, so a wake-up during a retry does not schedule a second one', async () => {
    const pending = deferred<RefreshOutcome>();
    const refreshTokens = vi.fn(() => pending.promise);
    const stop = schedule(() => userExpiringIn(0), refreshTokens);
    await vi.advanceTimersByTimeAsync(0);
    wake?.('online');
    wake?.('visible');
    expect(refreshTokens).toHaveBeenCalledTimes(1);
    pending.resolve('unavailable');
    await vi.advanceTimersByTimeAsync(0);
    expect(vi.getTimerCount()).toBe(1);
    stop();
  });

  it('ignores a result that arrives after stopping and unsubscribes from wake-ups', async () => {
    const pending = deferred<RefreshOutcome>();
    const onRejected = vi.fn();
    const stop = schedule(() => userExpiringIn(0), () => pending.promise, onRejected);
    await vi.advanceTimersByTimeAsync(0);
    stop();
    pending.resolve('rejected');
    await vi.advanceTimersByTimeAsync(0);
    expect(onRejected).not.toHaveBeenCalled();
    expect(wake).toBeUndefined();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('schedules nothing for a user without an expiry or a refresh token', () => {
    const stopA = schedule(() => ({ access_token: 'a', refresh_token: 'r' }), vi.fn());
    const stopB = schedule(() => ({ access_token: 'a', expires_at: NOW / 1000 + 10 }), vi.fn());
    expect(vi.getTimerCount()).toBe(0);
    stopA();
    stopB();
  });
});
