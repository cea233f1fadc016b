// @vitest-environment jsdom
import { cleanup, act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

afterEach(cleanup);
import { useDeltaPoll } from './useDeltaPoll';
import { useFocusRefresh } from './useFocusRefresh';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const focusWindow = () => act(() => void window.dispatchEvent(new Event('focus')));
const blurWindow = () => act(() => void window.dispatchEvent(new Event('blur')));

describe('the refresh on focus', () => {
  it('refreshes without progress each time the window gains focus, but not for the focus it had at mount', () => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    const refresh = vi.fn(async () => false);
    renderHook(() => useFocusRefresh(refresh));
    expect(refresh).not.toHaveBeenCalled();
    blurWindow();
    focusWindow();
    blurWindow();
    focusWindow();
    expect(refresh.mock.calls).toEqual([[true], [true]]);
  });
});

describe('the delta poll', () => {
  const MINUTE = 60_000;

  function mountPoll(initial: { focused: boolean; intervalSec?: number; mark?: number }) {
    const poll = vi.fn();
    const hook = renderHook(({ focused, intervalSec, mark }) => useDeltaPoll(focused, intervalSec, mark, poll), {
      initialProps: { intervalSec: 300, mark: 1000, ...initial },
    });
    return { poll, hook };
  }

  it.each([
    ['the window has no focus', { focused: false }],
    ['no full load has set the time mark', { focused: true, mark: 0 }],
    ['the mark is missing', { focused: true, mark: undefined }],
    ['the interval is zero', { focused: true, intervalSec: 0 }],
  ])('does not poll while %s', (_, props) => {
    const { poll } = mountPoll(props);
    vi.advanceTimersByTime(30 * MINUTE);
    expect(poll).not.toHaveBeenCalled();
  });

  it('polls every interval while focused and stops when focus goes', () => {
    const { poll, hook } = mountPoll({ focused: true });
    vi.advanceTimersByTime(299_999);
    expect(poll).toHaveBeenCalledTimes(0);
    vi.advanceTimersByTime(1);
    expect(poll).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(300_000);
    expect(poll).toHaveBeenCalledTimes(2);
    hook.rerender({ focused: false, intervalSec: 300, mark: 1000 });
    vi.advanceTimersByTime(30 * MINUTE);
    expect(poll).toHaveBeenCalledTimes(2);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('starts the interval over when the time mark moves', () => {
    const { poll, hook } = mountPoll({ focused: true });
    vi.advanceTimersByTime(200_000);
    hook.rerender({ focused: true, intervalSec: 300, mark: 2000 });
    vi.advanceTimersByTime(200_000);
    expect(poll).not.toHaveBeenCalled();
    vi.advanceTimersByTime(100_000);
    expect(poll).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(1);
  });

  it('follows a new interval', () => {
    const { poll, hook } = mountPoll({ focused: true });
    hook.rerender({ focused: true, intervalSec: 60, mark: 1000 });
    vi.advanceTimersByTime(5 * MINUTE);
    expect(poll).toHaveBeenCalledTimes(5);
  });
});
