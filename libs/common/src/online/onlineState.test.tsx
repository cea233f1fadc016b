import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { checkIsOnline, setFetchWrapperLoader, useIsOnline, verifyOnlineStatus, type FetchWrapperOnlineState } from './onlineState';

function fakeFetchWrapper(initial: boolean) {
  let state = initial;
  const listeners = new Set<(value: boolean) => void>();
  const api: FetchWrapperOnlineState = {
    getIsOnline: () => state,
    subscribeToOnlineState: (listener) => {
      listeners.add(listener);
      listener(state);
      return () => listeners.delete(listener);
    },
    verifyOnlineStatus: vi.fn(async () => state),
  };
  const set = (value: boolean) => {
    state = value;
    listeners.forEach((listener) => listener(value));
  };
  return { api, set, listeners };
}

const setShell = (inShell: boolean) => {
  if (inShell) (window as { __VESSA__?: unknown }).__VESSA__ = {};
  else delete (window as { __VESSA__?: unknown }).__VESSA__;
};

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));
afterEach(() => {
  setShell(false);
  setFetchWrapperLoader(undefined);
  vi.restoreAllMocks();
});

describe('online state in the shell', () => {
  it('loads the fetch wrapper once for every caller and follows its state', async () => {
    setShell(true);
    const fake = fakeFetchWrapper(false);
    const loader = vi.fn(async () => fake.api);
    setFetchWrapperLoader(loader);
    const first = renderHook(() => useIsOnline());
    const second = renderHook(() => useIsOnline());
    await waitFor(() => expect(first.result.current).toBe(false));
    expect(loader).toHaveBeenCalledOnce();
    expect(checkIsOnline()).toBe(false);
    act(() => fake.set(true));
    expect([first.result.current, second.result.current]).toEqual([true, true]);
    // The browser's offline event is believed at once; its online event waits for the fetch wrapper.
    act(() => void window.dispatchEvent(new Event('offline')));
    expect(first.result.current).toBe(false);
    act(() => void window.dispatchEvent(new Event('online')));
    expect(first.result.current).toBe(false);
    first.unmount();
    second.unmount();
    expect(fake.listeners.size).toBe(0);
    expect(await verifyOnlineStatus()).toBe(true);
    expect(fake.api.verifyOnlineStatus).toHaveBeenCalledOnce();
  });

  it('falls back to the browser events when the fetch wrapper does not load', async () => {
    setShell(true);
    setFetchWrapperLoader(() => Promise.reject(new Error('chunk failed')));
    const { result } = renderHook(() => useIsOnline());
    await act(async () => {});
    act(() => void window.dispatchEvent(new Event('offline')));
    expect(result.current).toBe(false);
    act(() => void window.dispatchEvent(new Event('online')));
    expect(result.current).toBe(true);
    expect(await verifyOnlineStatus()).toBe(navigator.onLine);
  });
});

it('in a browser follows the browser events and never loads the fetch wrapper', () => {
  const loader = vi.fn();
  setFetchWrapperLoader(loader);
  const { result } = renderHook(() => useIsOnline());
  act(() => void window.dispatchEvent(new Event('offline')));
  expect(result.current).toBe(false);
  act(() => void window.dispatchEvent(new Event('online')));
  expect(result.current).toBe(true);
  expect(loader).not.toHaveBeenCalled();
});
