import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useHasWindowFocus } from './useHasWindowFocus';
import { useMediaQuery } from './useMediaQuery';

afterEach(() => vi.restoreAllMocks());

describe('useHasWindowFocus', () => {
  it('follows focus and blur, reports only changes, and ignores events after unmount', () => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    const onChange = vi.fn();
    const { result, unmount } = renderHook(() => useHasWindowFocus(onChange));
    expect(result.current).toBe(true);
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(onChange).not.toHaveBeenCalled();
    act(() => void window.dispatchEvent(new Event('blur')));
    expect(result.current).toBe(false);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(false);
    unmount();
    window.dispatchEvent(new Event('focus'));
    expect(onChange).toHaveBeenCalledOnce();
  });
});

describe('useMediaQuery', () => {
  it('follows the query and its change events', () => {
    const lists = new Map<string, { matches: boolean; listeners: Set<(e: { matches: boolean }) => void> }>();
    vi.stubGlobal('matchMedia', (query: string) => {
      const list = lists.get(query) ?? { matches: query.includes('narrow'), listeners: new Set() };
      lists.set(query, list);
      return {
        get matches() { return list.matches; },
        addEventListener: (_: string, fn: (e: { matches: boolean }) => void) => list.listeners.add(fn),
        removeEventListener: (_: string, fn: (e: { matches: boolean }) => void) => list.listeners.delete(fn),
      };
    });
    const { result, rerender } = renderHook(({ query }) => useMediaQuery(query), { initialProps: { query: 'wide' } });
    expect(result.current).toBe(false);
    act(() => lists.get('wide')!.listeners.forEach((fn) => fn({ matches: true })));
    expect(result.current).toBe(true);
    rerender({ query: 'narrow' });
    expect(result.current).toBe(true);
    expect(lists.get('wide')!.listeners.size).toBe(0);
    vi.unstubAllGlobals();
  });
});
