import { act, cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthProvider, useQuillmereAuth, type AuthIntegrations } from './AuthProvider';
import { AuthenticatedSection } from './AuthenticatedSection';
import type { SessionClient, SessionUser } from './oidcSessionClient';
import type { SessionHost } from './sessionController';
import { fakeJwt } from '../testing/fakeJwt';

function sessionUser(secondsLeft: number, claims: Record<string, unknown> = { sub: 'u1', firstName: 'Sam', role: 'Student' }): SessionUser {
  return {
    access_token: fakeJwt(claims),
    refresh_token: 'rt',
    expires_at: Math.floor(Date.now() / 1000) + secondsLeft,
  } as SessionUser;
}

function client(stored: SessionUser | null, refresh: () => Promise<SessionUser> = () => Promise.reject(new TypeError('Failed to fetch'))) {
  return {
    loadUser: async () => stored,
    storeUser: async () => {},
    removeUser: async () => {},
    createSignInUrl: async () => 'http://idp.test/auth',
    completeSignIn: async () => ({ user: sessionUser(3600), state: undefined }),
    refresh,
    createSignOutUrl: async () => 'http://idp.test/session/end',
  } satisfies SessionClient<SessionUser>;
}

function shellHost(openUrl: (url: string) => Promise<void>): SessionHost {
  return {
    kind: 'shell',
    currentUrl: () => 'vessa://localhost/',
    openUrl,
    navigate: () => {},
    listenOAuthCallback: async () => () => {},
    replaceAddress: () => {},
  };
}

function Greeting() {
  const { user } = useQuillmereAuth();
  return <p>Hello {user?.firstName} ({user?.id})</p>;
}

async function mount(integrations: AuthIntegrations) {
  render(
    <AuthProvider authority="http://idp.test" client_id="ARBMMRFPV" integrations={integrations}>
      <AuthenticatedSection>
        <Greeting />
      </AuthenticatedSection>
    </AuthProvider>,
  );
  await act(() => vi.advanceTimersByTimeAsync(0));
}

beforeEach(() => {
  vi.useFakeTimers();
  sessionStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('AuthenticatedSection', () => {
  it('renders the application for a signed-in user with the decoded token', async () => {
    await mount({ client: client(sessionUser(3600)), host: shellHost(async () => {}) });
    expect(screen.getByText('Hello Sam (u1)')).toBeTruthy();
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('shows the expired-session modal over the application until the user continues', async () => {
    await mount({ client: client(sessionUser(-60)), host: shellHost(async () => {}) });
    expect(screen.getByText('Hello Sam (u1)')).toBeTruthy();
    expect(within(screen.getByRole('alertdialog')).getByText('Your session has expired.')).toBeTruthy();
    await act(async () => screen.getByText('Continue working').click());
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('offers the manual sign-in after the stage delay while redirecting', async () => {
    await mount({ client: client(null), host: shellHost(async () => {}) });
    expect(screen.getByText('Redirecting to sign in...')).toBeTruthy();
    expect(screen.queryByText('Open Sign In')).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(3_000));
    expect(screen.getByText('Taking too long? Open Sign In manually below.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Open Sign In' })).toBeTruthy();
  });

  it('shows "Try Again" inside the shell when the browser cannot be opened, and retries on a click', async () => {
    const openUrl = vi.fn(() => Promise.reject(new Error('no browser')));
    await mount({ client: client(null), host: shellHost(openUrl) });
    expect(screen.getByText('You must log in to see your content')).toBeTruthy();
    await act(async () => screen.getByRole('button', { name: 'Try Again' }).click());
    expect(openUrl).toHaveBeenCalledTimes(2);
  });
});

describe('useQuillmereAuth', () => {
  it('throws outside an AuthProvider', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => render(<Greeting />)).toThrow('useAuth must be used within an AuthProvider');
  });
});
