import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SessionClient, SignInState } from './oidcSessionClient';
import { FORCE_LOGIN_KEY, LOGOUT_IN_PROGRESS_KEY, SessionController, type FetchWrapperHooks, type PendingChanges } from './sessionController';
import { createInFlightSlot, type RefreshableUser } from './tokenRefresh';

interface FakeUser extends RefreshableUser {
  access_token: string;
  name: string;
}

const NOW = Date.UTC(2024, 0, 1, 8, 0, 0);

class ProviderError extends Error {
  constructor(readonly error: string) {
    super(error);
  }
}

function user(name: string, secondsLeft: number, refresh: string | null = `rt-${name}`): FakeUser {
  return { name, access_token: `at-${name}`, refresh_token: refresh, expires_at: Math.floor(Date.now() / 1000) + secondsLeft };
}

/** A fake identity provider behind the session-client interface. */
function fakeClient(initial: FakeUser | null) {
  let stored = initial;
  const client = {
    loadUser: vi.fn(async () => stored),
    storeUser: vi.fn(async (u: FakeUser) => {
      stored = u;
    }),
    removeUser: vi.fn(async () => {
      stored = null;
    }),
    createSignInUrl: vi.fn(async ({ state }: { state: SignInState; prompt?: string }) => `http://idp.test/auth?state=${encodeURIComponent(state.returnUrl)}`),
    completeSignIn: vi.fn(async (url: string): Promise<{ user: FakeUser; state: SignInState | undefined }> => {
      if (url.includes('code=used')) throw new ProviderError('invalid_grant');
      return { user: user('fresh', 3600), state: { returnUrl: '/clouds' } };
    }),
    refresh: vi.fn(async (_u: FakeUser): Promise<FakeUser> => user('renewed', 3600)),
    createSignOutUrl: vi.fn(async ({ postLogoutRedirectUri }: { postLogoutRedirectUri: string }) => `http://idp.test/session/end?post_logout_redirect_uri=${postLogoutRedirectUri}`),
  } satisfies SessionClient<FakeUser>;
  return { client, stored: () => stored };
}

interface Setup {
  stored?: FakeUser | null;
  kind?: 'shell' | 'browser';
  openUrl?: (url: string) => Promise<void>;
  url?: string;
  pendingChanges?: PendingChanges;
}

function setup({ stored = null, kind = 'shell', openUrl, url = 'vessa://localhost/clouds?tab=2', pendingChanges }: Setup = {}) {
  const provider = fakeClient(stored);
  let callback: ((url: string) => void) | undefined;
  let onlineListener: ((online: boolean) => void) | undefined;
  let backOnline: ((trigger: string) => void) | undefined;
  const fetchWrapper = {
    setOnAuthFailure: vi.fn(),
    setAccessTokenProvider: vi.fn(),
    subscribeToOnlineState: vi.fn((listener: (online: boolean) => void) => {
      onlineListener = listener;
      listener(false);
      return () => {
        onlineListener = undefined;
      };
    }),
  } satisfies FetchWrapperHooks;
  const deps = {
    client: provider.client,
    host: {
      kind,
      currentUrl: () => url,
      openUrl: vi.fn(openUrl ?? (async () => {})),
      navigate: vi.fn(),
      replaceAddress: vi.fn(),
      listenOAuthCallback: async (handler: (url: string) => void) => {
        callback = handler;
        return () => {
          callback = undefined;
        };
      },
    },
    postLogoutRedirectUri: 'com.quillmere.nativeapp://app',
    localStorage: window.localStorage,
    sessionStorage: window.sessionStorage,
    now: () => Date.now(),
    setTimeout: (fn: () => void, ms: number) => setTimeout(fn, ms),
    clearTimeout: (handle: unknown) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    onWake: () => () => {},
    onBackOnline: (listener: (trigger: string) => void) => {
      backOnline = listener;
      return () => {
        backOnline = undefined;
      };
    },
    inFlight: createInFlightSlot(),
    fetchWrapper,
    clearAllTables: vi.fn(async () => {}),
    dispatchLogout: vi.fn(),
    onAccessToken: vi.fn(),
    pendingChanges,
    resetAnalyticsIdentity: vi.fn(),
    reportError: vi.fn(),
    logger: { log: vi.fn(), warn: vi.fn(), dir: vi.fn(), error: vi.fn(), debug: vi.fn() },
  };
  const session = new SessionController<FakeUser>(deps);
  return {
    session,
    deps,
    provider,
    fetchWrapper,
    sendCallback: async (text: string) => {
      callback?.(text);
      await vi.advanceTimersByTimeAsync(0);
    },
    goOnline: async () => {
      onlineListener?.(true);
      await vi.advanceTimersByTimeAsync(0);
    },
    backOnline: async (trigger: string) => {
      backOnline?.(trigger);
      await vi.advanceTimersByTimeAsync(0);
    },
    started: async () => {
      await session.start();
      await vi.advanceTimersByTimeAsync(0);
    },
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
  localStorage.clear();
  sessionStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('start-up', () => {
  it('uses a stored user whose token is still valid by one second, without a refresh', async () => {
    const t = setup({ stored: user('sam', 1) });
    await t.started();
    expect(t.session.getState()).toMatchObject({ user: { name: 'sam' }, isLoading: false, sessionExpired: false });
    expect(t.provider.client.refresh).not.toHaveBeenCalled();
    expect(t.deps.onAccessToken).toHaveBeenLastCalledWith('at-sam');
  });

  it('keeps an expired session while the provider is unreachable and renews it once back online', async () => {
    const t = setup({ stored: user('sam', -10) });
    t.provider.client.refresh.mockRejectedValue(new TypeError('Failed to fetch'));
    await t.started();
    expect(t.session.getState()).toMatchObject({ user: { name: 'sam' }, sessionExpired: true, error: null });
    expect(t.deps.host.openUrl).not.toHaveBeenCalled();

    // The offline state reported at once on subscribing does not count as coming back.
    const triesWhileOffline = t.provider.client.refresh.mock.calls.length;
    t.provider.client.refresh.mockRejectedValue(new ProviderError('temporarily_unavailable'));
    await t.backOnline('foreground');
    expect(t.provider.client.refresh.mock.calls.length).toBe(triesWhileOffline + 1);
    expect(t.session.getState().sessionExpired).toBe(true);

    t.provider.client.refresh.mockResolvedValue(user('renewed', 3600));
    await t.goOnline();
    expect(t.session.getState()).toMatchObject({ user: { name: 'renewed' }, sessionExpired: false });
    expect(t.provider.stored()?.name).toBe('renewed');
  });

  it('ends an expired session that the provider rejects when back online', async () => {
    const t = setup({ stored: user('sam', -10) });
    t.provider.client.refresh.mockRejectedValue(new Error('offline'));
    await t.started();
    expect(t.session.getState().sessionExpired).toBe(true);
    t.provider.client.refresh.mockRejectedValue(new ProviderError('invalid_grant'));
    await t.backOnline('window.online');
    expect(t.session.getState().user).toBeNull();
    expect(t.provider.stored()).toBeNull();
    expect(t.deps.host.openUrl).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a rejected refresh token in the shell', 'shell', new ProviderError('invalid_grant')],
    ['an unreachable provider in a browser', 'browser', new TypeError('Failed to fetch')],
  ] as const)('clears the user for a new sign-in after %s', async (_name, kind, failure) => {
    const t = setup({ stored: user('sam', -10), kind, url: 'http://localhost:4200/clouds' });
    t.provider.client.refresh.mockRejectedValueOnce(failure);
    await t.started();
    expect(t.session.getState()).toMatchObject({ user: null, sessionExpired: false });
    expect(t.provider.stored()).toBeNull();
    const opened = kind === 'shell' ? t.deps.host.openUrl : t.deps.host.navigate;
    expect(opened).toHaveBeenCalledTimes(1);
  });
});

describe('sign-in through the system browser', () => {
  it('opens the sign-in page at once without a stored user, returning to the current address', async () => {
    const t = setup();
    await t.started();
    expect(t.provider.client.createSignInUrl).toHaveBeenCalledWith({ state: { returnUrl: '/clouds?tab=2' }, extraQueryParams: undefined, prompt: undefined });
    expect(t.deps.host.openUrl).toHaveBeenCalledWith('http://idp.test/auth?state=%2Fclouds%3Ftab%3D2');
    expect(t.session.getState().activeNavigator).toBe('signin-redirect');
    expect(t.deps.logger.log.mock.calls.flat().join(' ')).not.toContain('http');
  });

  it('asks for the login prompt while the force-login flag is set, and a sign-in removes the flag', async () => {
    localStorage.setItem(FORCE_LOGIN_KEY, 'true');
    const t = setup();
    await t.started();
    expect(t.provider.client.createSignInUrl.mock.calls[0][0].prompt).toBe('login');
    await t.sendCallback('com.quillmere.nativeapp://app/authentication/callback?code=good&state=s');
    expect(t.session.getState()).toMatchObject({ user: { name: 'fresh' }, error: null, activeNavigator: null, isLoading: false });
    expect(t.provider.stored()?.name).toBe('fresh');
    expect(localStorage.getItem(FORCE_LOGIN_KEY)).toBeNull();
  });

  it('shows the reason when the system browser cannot be opened and does not retry by itself', async () => {
    const t = setup({ openUrl: () => Promise.reject(new Error('no handler for https')) });
    await t.started();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(t.session.getState().error?.message).toBe('Failed to open browser: no handler for https');
    expect(t.deps.host.openUrl).toHaveBeenCalledTimes(1);
    expect(t.deps.reportError).toHaveBeenCalledTimes(1);
  });

  it('leaves a working session untouched by an old, already used code', async () => {
    const t = setup({ stored: user('sam', 3600) });
    await t.started();
    await t.sendCallback('com.quillmere.nativeapp://app/authentication/callback?code=used&state=s');
    expect(t.session.getState()).toMatchObject({ user: { name: 'sam' }, error: null });
    expect(t.provider.stored()?.name).toBe('sam');
  });

  it('sets an error when a callback fails with nobody signed in', async () => {
    const t = setup();
    await t.started();
    await t.sendCallback('com.quillmere.nativeapp://app/authentication/callback?code=used&state=s');
    expect(t.session.getState().error?.message).toBe('invalid_grant');
  });

  it('ignores a callback that is not a URL', async () => {
    const t = setup({ stored: user('sam', 3600) });
    await t.started();
    const before = t.session.getState();
    await t.sendCallback('not a url');
    expect(t.session.getState()).toBe(before);
    expect(t.provider.client.completeSignIn).not.toHaveBeenCalled();
  });

  it('clears any user on a "/logout" callback even when no sign-out runs', async () => {
    const t = setup({ stored: user('sam', 3600) });
    await t.started();
    await t.sendCallback('com.quillmere.nativeapp://app/logout');
    expect(t.session.getState().user).toBeNull();
    expect(t.provider.stored()).toBeNull();
  });
});

describe('fetch-wrapper hooks', () => {
  it.each([
    ['rejected', new ProviderError('invalid_grant'), null],
    ['unreachable', new ProviderError('server_error'), 'sam'],
  ] as const)('a 401 with the refresh %s leaves the user %#', async (_name, failure, remaining) => {
    const t = setup({ stored: user('sam', 3600) });
    await t.started();
    t.provider.client.refresh.mockRejectedValueOnce(failure);
    const onAuthFailure = t.fetchWrapper.setOnAuthFailure.mock.calls[0][0] as () => Promise<void>;
    await onAuthFailure();
    expect(t.session.getState().user?.name ?? null).toBe(remaining);
  });

  it('hands out a token valid now, refreshing one that is about to run out, and removes the hooks on dispose', async () => {
    const t = setup({ stored: user('sam', 20) });
    await t.started();
    const getter = t.fetchWrapper.setAccessTokenProvider.mock.calls[0][0] as () => Promise<string | null>;
    await expect(getter()).resolves.toBe('at-renewed');
    t.session.dispose();
    expect(t.fetchWrapper.setAccessTokenProvider).toHaveBeenLastCalledWith(null);
    expect(t.fetchWrapper.setOnAuthFailure).toHaveBeenLastCalledWith(null);
  });

  it('registers nothing in a browser', async () => {
    const t = setup({ stored: user('sam', 3600), kind: 'browser', url: 'http://localhost:4200/' });
    await t.started();
    expect(t.fetchWrapper.setAccessTokenProvider).not.toHaveBeenCalled();
  });
});

describe('sign-out', () => {
  it('empties the cache, resets the store and the analytics identity, and opens the end-session page', async () => {
    const t = setup({ stored: user('sam', 3600) });
    await t.started();
    t.deps.dispatchLogout.mockClear();
    await t.session.logout();
    expect(t.deps.clearAllTables).toHaveBeenCalled();
    expect(t.deps.dispatchLogout).toHaveBeenCalledTimes(1);
    expect(t.deps.resetAnalyticsIdentity).toHaveBeenCalled();
    expect(t.session.currentUser()).toBeNull();
    expect(t.provider.stored()).toBeNull();
    expect(t.provider.client.createSignOutUrl).toHaveBeenCalledWith({ postLogoutRedirectUri: 'com.quillmere.nativeapp://app/logout' });
    expect(t.deps.host.openUrl).toHaveBeenLastCalledWith(expect.stringContaining('/session/end'));
    expect(t.session.getState()).toMatchObject({ isLoggingOut: true, activeNavigator: 'signout-redirect' });
    expect(sessionStorage.getItem(LOGOUT_IN_PROGRESS_KEY)).toBe('true');

    await t.sendCallback('com.quillmere.nativeapp://app/logout');
    expect(t.session.getState()).toMatchObject({ isLoggingOut: false, user: null });
    expect(sessionStorage.getItem(LOGOUT_IN_PROGRESS_KEY)).toBeNull();
    // The sign-out has ended, so a new sign-in opens.
    expect(t.deps.host.openUrl).toHaveBeenLastCalledWith(expect.stringContaining('/auth?'));
  });

  it('ends after 30 seconds when the browser never comes back, then starts a sign-in', async () => {
    const t = setup({ stored: user('sam', 3600) });
    await t.started();
    await t.session.logout();
    await vi.advanceTimersByTimeAsync(29_999);
    expect(t.session.getState().isLoggingOut).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.session.getState()).toMatchObject({ isLoggingOut: false, activeNavigator: 'signin-redirect' });
    expect(t.deps.host.openUrl).toHaveBeenLastCalledWith(expect.stringContaining('/auth?'));
  });

  it('stops signing out when the end-session page cannot be opened', async () => {
    const t = setup({ stored: user('sam', 3600), openUrl: () => Promise.reject(new Error('denied')) });
    await t.started();
    await t.session.logout();
    expect(t.session.getState()).toMatchObject({ isLoggingOut: false, activeNavigator: null });
    expect(t.session.getState().error?.message).toBe('Failed to open browser for logout: denied');
  });

  type Outbox = [name: string, online: boolean, left: number, agree: boolean, signedOut: boolean, replays: number];
  it.each<Outbox>([
    ['online, everything sent', true, 0, false, true, 1],
    ['offline with 3 changes, the user agrees', false, 3, true, true, 0],
    ['offline with 3 changes, the user declines', false, 3, false, false, 0],
  ])('with queued changes %s', async (_name, online, left, agree, signedOut, replays) => {
    const outbox = {
      isOnline: () => online,
      replay: vi.fn(async () => {}),
      pendingChanges: vi.fn(() => left),
      confirmDiscard: vi.fn(() => agree),
    };
    const t = setup({ stored: user('sam', 3600), pendingChanges: outbox });
    await t.started();
    await t.session.logout();
    expect(outbox.replay).toHaveBeenCalledTimes(replays);
    if (left) expect(outbox.confirmDiscard).toHaveBeenCalledWith(left);
    else expect(outbox.confirmDiscard).not.toHaveBeenCalled();
    expect(t.session.getState().user === null).toBe(signedOut);
    expect(t.deps.clearAllTables).toHaveBeenCalledTimes(signedOut ? 1 : 0);
  });
});
