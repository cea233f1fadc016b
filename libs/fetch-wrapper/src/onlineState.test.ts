import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const transport = vi.hoisted(() => ({ send: vi.fn<(url: string, init?: RequestInit) => Promise<Response>>() }));
vi.mock('./shellBridge', () => ({
  isVessa: () => true,
  invoke: async () => false,
  httpFacilityFetch: transport.send,
}));

import { resetProxyDecisionForTests } from './adaptiveFetch';
import {
  getIsOnline,
  resetOnlineStateForTests,
  setOidcAuthorityUrl,
  subscribeToOnlineState,
  verifyOfflineStatus,
  verifyOnlineStatus,
} from './onlineState';

/** A probe that never answers until it is aborted, as a silent network does. */
const hangUntilAborted = (_url: string, init?: RequestInit) =>
  new Promise<Response>((_, reject) => init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));

beforeEach(() => {
  vi.useFakeTimers();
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
