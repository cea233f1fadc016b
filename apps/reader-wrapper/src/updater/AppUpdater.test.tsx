// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { installFakeVessa, removeFakeVessa } from '@quillmere/vessa-api/testing';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppUpdater } from './AppUpdater';
import type { UpdateInfo } from './updateTypes';

const HOURS_4 = 14_400_000;

function offer(version: string | null, extra: Partial<UpdateInfo> = {}): UpdateInfo {
  return { available: version !== null, version, current_version: '6.1.14', notes: null, pub_date: null, mandatory: false, ...extra };
}

/** Just enough of the application store: the signed-in user's access token. */
function tokenStore(token?: string) {
  let state = { AuthState: { user: { access_token: token } } };
  const listeners = new Set<() => void>();
  return {
    getState: () => state,
    subscribe: (listener: () => void) => (listeners.add(listener), () => void listeners.delete(listener)),
    dispatch: (action: unknown) => action,
    signIn(next: string | undefined) {
      state = { AuthState: { user: { access_token: next } } };
      listeners.forEach((listener) => listener());
    },
  };
}

function mount(store = tokenStore()) {
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store as never}>{children}</Provider>;
  render(<AppUpdater />, { wrapper });
  return store;
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  removeFakeVessa();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('outside the shell', () => {
  it('renders nothing and starts no timer', () => {
    mount();
    expect(document.body.textContent).toBe('');
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('the schedule', () => {
  it('checks 10 seconds after start and then every 4 hours, with the token read at each call', async () => {
    const shell = installFakeVessa({ updater_check: () => offer(null) });
    const store = mount();
    await advance(9_999);
    expect(shell.calls).toHaveLength(0);
    await advance(1);
    expect(shell.calls).toEqual([{ cmd: 'updater_check', args: { token: null } }]);
    // The token changes without a re-render reaching the interval: the call still sees it.
    store.getState().AuthState.user.access_token = 'fresh-token';
    await advance(HOURS_4);
    expect(shell.calls.map((c) => c.args)).toEqual([{ token: null }, { token: 'fresh-token' }]);
  });

  it('checks 5 seconds after a sign-in with the new token, a newer token restarting the wait', async () => {
    const shell = installFakeVessa({ updater_check: () => offer(null) });
    const store = mount();
    await advance(30_000);
    expect(shell.calls).toHaveLength(1);
    act(() => store.signIn('first'));
    await advance(3_000);
    act(() => store.signIn('second'));
    await advance(4_999);
    expect(shell.calls).toHaveLength(1);
    await advance(1);
    expect(shell.calls.map((c) => c.args)).toEqual([{ token: null }, { token: 'second' }]);
    act(() => store.signIn(undefined));
    await advance(60_000);
    expect(shell.calls).toHaveLength(2);
  });

  it('stops every timer when unmounted', async () => {
    installFakeVessa({ updater_check: () => offer(null) });
    mount(tokenStore('token'));
    expect(vi.getTimerCount()).toBe(3);
    cleanup();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('the offer', () => {
  it('shows a newer version with its notes; Later hides it for the run while a newer one still shows', async () => {
    let answer = offer('6.2.0', { notes: 'Faster books.\nA new dialog.' });
    installFakeVessa({ updater_check: () => answer });
    mount();
    await advance(10_000);
    expect(screen.getByRole('dialog').textContent).toContain('Update available');
    expect(screen.getByText('Version 6.2.0 is available — you have 6.1.14.')).toBeTruthy();
    expect(screen.getByText(/Faster books\./).className).toContain('qm-whitespace-pre-wrap');

    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    await advance(HOURS_4);
    expect(screen.queryByRole('dialog')).toBeNull();

    answer = offer('6.2.1');
    await advance(HOURS_4);
    expect(screen.getByText('Version 6.2.1 is available — you have 6.1.14.')).toBeTruthy();
  });

  it('ignores a failed check and one that answers after the dialog left idle', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    let answers = [() => Promise.reject('error sending request: offline'), () => Promise.resolve(offer('6.2.0'))];
    installFakeVessa({ updater_check: () => answers.shift()?.() });
    const store = mount();
    await advance(10_000);
    expect(warn).toHaveBeenCalledWith('Update check failed:', 'error sending request: offline');
    expect(screen.queryByRole('dialog')).toBeNull();

    act(() => store.signIn('token'));
    await advance(5_000);
    expect(screen.getByRole('dialog')).toBeTruthy();
    answers = [() => Promise.resolve(offer('6.3.0'))];
    await advance(HOURS_4);
    expect(screen.getByText('Version 6.2.0 is available — you have 6.1.14.')).toBeTruthy();
  });

  it('is not closed by a click outside; Escape in the prompt dismisses it', async () => {
    installFakeVessa({ updater_check: () => offer('6.2.0') });
    mount();
    await advance(10_000);
    fireEvent.pointerDown(document.body);
    expect(screen.getByRole('dialog')).toBeTruthy();
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('the installation', () => {
  async function promptAndInstall(install: () => unknown) {
    const shell = installFakeVessa({ updater_check: () => offer('6.2.0'), updater_download_and_install: install });
    mount(tokenStore('the-token'));
    await advance(10_000);
    fireEvent.click(screen.getByRole('button', { name: 'Install now' }));
    await advance(0);
    return shell;
  }

  it('listens for progress before the call and shows the bytes in MB', async () => {
    const shell = await promptAndInstall(() => new Promise(() => {}));
    const call = shell.calls.find((c) => c.cmd === 'updater_download_and_install');
    expect(call?.args).toEqual({ token: 'the-token' });
    const status = () => screen.getByRole('status').textContent;
    expect(status()).toBe('Downloading…');
    act(() => shell.raise('update-progress', { downloaded: 5_242_880, total: 20_971_520, percentage: 25 }));
    expect(status()).toBe('Downloading… 5.0 MB of 20.0 MB');
    expect(screen.getByLabelText('Update progress').getAttribute('aria-valuenow')).toBe('25');
    act(() => shell.raise('update-progress', { downloaded: 7_000_000, total: null, percentage: 0 }));
    expect(status()).toBe('Downloading…');
    act(() => shell.raise('update-progress', { downloaded: 20_971_520, total: 20_971_520, percentage: 100 }));
    expect(status()).toBe('Verifying and installing… the app will restart.');
    expect(screen.queryByRole('button', { name: /Later|Install now/ })).toBeNull();
  });

  it('does nothing on Escape or a click outside while downloading', async () => {
    await promptAndInstall(() => new Promise(() => {}));
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    fireEvent.pointerDown(document.body);
    expect(screen.getByRole('status').textContent).toBe('Downloading…');
  });

  it.each([
    [
      'Update install failed: Failed to move the new app into place: the administrator authorisation was dismissed',
      'Your computer needs an administrator password to finish this update. Choose Try again and enter it when asked.',
    ],
    [
      'Update install failed: Download request failed with status: 404 Not Found',
      'The update could not be installed: Update install failed: Download request failed with status: 404 Not Found',
    ],
  ])('explains the failure %j and stops listening', async (failure, shown) => {
    const shell = await promptAndInstall(() => Promise.reject(failure));
    await advance(0);
    expect(screen.getByRole('alert').textContent).toBe(shown);
    expect(screen.getByRole('alert').className).toContain('qm-text-destructive');
    act(() => shell.raise('update-progress', { downloaded: 1, total: 2, percentage: 50 }));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('tries again from the error', async () => {
    let attempts = 0;
    const shell = await promptAndInstall(() => (++attempts === 1 ? Promise.reject('boom') : new Promise(() => {})));
    await advance(0);
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await advance(0);
    expect(screen.getByRole('status').textContent).toBe('Downloading…');
    expect(shell.calls.filter((c) => c.cmd === 'updater_download_and_install')).toHaveLength(2);
  });

  it('puts the dialog away with Close, not offering the same version again', async () => {
    await promptAndInstall(() => Promise.reject('boom'));
    await advance(0);
    // The footer's Close, beside the dialog's own close control of the same name.
    const [footerClose] = screen.getAllByRole('button', { name: 'Close' }).filter((b) => !b.querySelector('svg'));
    fireEvent.click(footerClose);
    expect(screen.queryByRole('dialog')).toBeNull();
    await advance(HOURS_4);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('shows the installing line once the command answers', async () => {
    await promptAndInstall(() => null);
    await advance(0);
    expect(screen.getByRole('status').textContent).toBe('Verifying and installing… the app will restart.');
  });
});
