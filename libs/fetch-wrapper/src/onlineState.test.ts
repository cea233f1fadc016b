import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const transport = vi.hoisted(() => ({ send: vi.fn<(url: string, init?: RequestInit) => Promise<Response>>(), inShell: true }));
vi.mock('./shellBridge', () => ({
  isVessa: () => transport.inShell,
  invoke: async () => false,
  httpFacilityFetch: transport.send,
}));

import { resetProxyDecisionForTests } from './adaptiveFetch';
import {
  checkIsOnline,
  getIsOnline,
  resetOnlineStateForTests,
  setOidcAuthorityUrl,
  setOnlineState,
  subscribeToOnlineState,
  useIsOnline,
  verifyOfflineStatus,
  verifyOnlineStatus,
} from './onlineState';

/** A probe that never answers until it is aborted, as a silent network does. */
const hangUntilAborted = (_url: string, init?: RequestInit) =>
  new Promise<Response>((_, reject) => init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));

beforeEach(() => {
  vi.useFakeTimers();
  transport.inShell = true;
  transport.send.mockReset();
  resetProxyDecisionForTests();
  resetOnlineStateForTests();
  setOidcAuthorityUrl('http://127.0.0.1:4320/');
});
afterEach(() => vi.useRealTimers());

describe('online state', () => {
  it('calls a new listener at once with true, then only on changes', async () => {
    const seen: boolean[] = [];
    const stop = subscribeToOnlineState((value) => seen.push(value));
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    await verifyOnlineStatus();
    await verifyOnlineStatus();
    stop();
    transport.send.mockResolvedValue(new Response(null));
    await verifyOnlineStatus();
    expect(seen).toEqual([true, false]);
  });

  it('probes the discovery document with HEAD; any status counts as online', async () => {
    transport.send.mockResolvedValue(new Response(null, { status: 500 }));
    expect(await verifyOnlineStatus()).toBe(true);
    expect(transport.send).toHaveBeenCalledWith(
      'http://127.0.0.1:4320/.well-known/openid-configuration',
      expect.objectContaining({ method: 'HEAD' }),
    );
  });

  it('a listener that throws does not stop the others', async () => {
    const seen: boolean[] = [];
    subscribeToOnlineState((value) => {
      if (!value) throw new Error('listener broke');
    });
    subscribeToOnlineState((value) => seen.push(value));
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    await verifyOnlineStatus();
    expect(seen).toEqual([true, false]);
  });
});

describe('throttled verification', () => {
  it('starts once for two failures within 5 s, and again after', async () => {
    transport.send.mockResolvedValue(new Response(null));
    await verifyOfflineStatus();
    vi.advanceTimersByTime(4999);
    await verifyOfflineStatus();
    expect(transport.send).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    await verifyOfflineStatus();
    expect(transport.send).toHaveBeenCalledTimes(2);
  });

  it('aborts a silent probe after 5 s and goes offline; while offline it does nothing', async () => {
    transport.send.mockImplementation(hangUntilAborted);
    const running = verifyOfflineStatus();
    await vi.advanceTimersByTimeAsync(4999);
    expect(getIsOnline()).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await running;
    expect(getIsOnline()).toBe(false);
    vi.advanceTimersByTime(10000);
    await verifyOfflineStatus();
    expect(transport.send).toHaveBeenCalledTimes(1);
  });

  // The platform goes away just after a probe found it: the failures that follow fall inside the
  // window (or arrive while that probe runs), and must still be checked once it is over.
  it.each([
    ['within 5 s of the last probe', 1000],
    ['while a probe runs', 50],
  ])('checks a failure turned away %s once the window is over', async (_case, failureAt) => {
    let reachable = true;
    // The probe takes 100 ms; its answer is the platform's state when it was sent.
    transport.send.mockImplementation(async () => {
      const answered = reachable;
      await new Promise((resolve) => setTimeout(resolve, 100));
      if (!answered) throw new TypeError('Failed to fetch');
      return new Response(null);
    });
    void verifyOfflineStatus();
    await vi.advanceTimersByTimeAsync(failureAt);
    reachable = false;
    await verifyOfflineStatus();
    await vi.advanceTimersByTimeAsync(1000);
    // One probe per window: the failure waits.
    expect(transport.send).toHaveBeenCalledTimes(1);
    expect(getIsOnline()).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(transport.send).toHaveBeenCalledTimes(2);
    expect(getIsOnline()).toBe(false);
    // Offline, nothing more is probed.
    await vi.advanceTimersByTimeAsync(20_000);
    expect(transport.send).toHaveBeenCalledTimes(2);
  });

  it('probes once for many failures turned away in one window', async () => {
    transport.send.mockResolvedValue(new Response(null));
    await verifyOfflineStatus();
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(500);
      await verifyOfflineStatus();
    }
    await vi.advanceTimersByTimeAsync(3000);
    expect(transport.send).toHaveBeenCalledTimes(2);
    // The server answered: with no new failure, there is nothing more to check.
    await vi.advanceTimersByTimeAsync(20_000);
    expect(transport.send).toHaveBeenCalledTimes(2);
  });

  it('never runs two at once', async () => {
    transport.send.mockImplementation(hangUntilAborted);
    const first = verifyOfflineStatus();
    vi.setSystemTime(Date.now() + 6000);
    await verifyOfflineStatus();
    await vi.advanceTimersByTimeAsync(0);
    expect(transport.send).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(5000);
    await first;
  });
});

describe('the online hook and the quick check', () => {
  const browserEvent = (name: 'online' | 'offline') => act(() => void window.dispatchEvent(new Event(name)));

  it('in the shell follow the probed state; the browser is believed going offline, not coming back', () => {
    const first = renderHook(() => useIsOnline());
    const second = renderHook(() => useIsOnline());
    act(() => setOnlineState(false));
    expect([first.result.current, second.result.current, checkIsOnline()]).toEqual([false, false, false]);
    act(() => setOnlineState(true));
    expect([first.result.current, second.result.current]).toEqual([true, true]);
    browserEvent('offline');
    expect(first.result.current).toBe(false);
    browserEvent('online');
    expect(first.result.current).toBe(false);
    first.unmount();
    second.unmount();
    // Unmounted hooks no longer listen: a change reaches only a new subscriber.
    const seen: boolean[] = [];
    subscribeToOnlineState((value) => seen.push(value));
    act(() => setOnlineState(false));
    expect(seen).toEqual([true, false]);
  });

  it('in a browser follow the browser events and answer its flag without probing', async () => {
    transport.inShell = false;
    setOnlineState(false);
    const { result } = renderHook(() => useIsOnline());
    expect([result.current, checkIsOnline()]).toEqual([navigator.onLine, navigator.onLine]);
    browserEvent('offline');
    expect(result.current).toBe(false);
    browserEvent('online');
    expect(result.current).toBe(true);
    expect(await verifyOnlineStatus()).toBe(navigator.onLine);
    expect(transport.send).not.toHaveBeenCalled();
  });
});
