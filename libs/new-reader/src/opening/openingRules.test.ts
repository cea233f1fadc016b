import { renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { AppState } from '@quillmere/data';
import { annotationPollMs, useAnnotationFreshness } from './annotationFreshness';
import { startingViewState } from './bookData';
import { parseInitialPlace } from './initialPlace';

describe('the place a link asks for', () => {
  it.each([
    ['epubcfi(/6/4!/4/2)', { initialLocation: 'epubcfi(/6/4!/4/2)' }],
    ['12', { initialPage: 12 }],
    [' +7abc', { initialPage: 7 }],
    ['chapter-3', { initialLocation: 'chapter-3' }],
    ['', {}],
    [null, {}],
  ])('p=%j opens at %j', (p, place) => {
    expect(parseInitialPlace(p)).toEqual(place);
  });
});

describe('the starting view state', () => {
  const saved: AppState = { tags: { realm: 'ViewState', bookId: 'b' } as AppState['tags'], state: { location: '40', pageNumberStart: 40, pageNumberEnd: 41, scale: 1.5 } };

  it.each([
    ['a page from the link wins over the saved place', 12, undefined, { location: '12', pageNumberStart: 12, pageNumberEnd: 12, scale: 1.5 }],
    ['a CFI from the link gives page numbers 0', undefined, 'epubcfi(/6/2)', { location: 'epubcfi(/6/2)', pageNumberStart: 0, pageNumberEnd: 0, scale: 1.5 }],
    ['without a link the saved place stands', undefined, undefined, { location: '40', pageNumberStart: 40, pageNumberEnd: 41, scale: 1.5 }],
  ])('%s', (_case, page, location, expected) => {
    expect(startingViewState(saved, page, location)).toEqual(expected);
  });

  it('is left unset when nothing was saved for the book', () => {
    expect(startingViewState(undefined, 12)).toBeUndefined();
  });
});

describe('the annotation poll', () => {
  it.each([
    [true, undefined, 1000, 30_000],
    [true, 10, 1000, 10_000],
    [false, 30, 1000, undefined],
    [true, 30, undefined, undefined],
    [true, 0, 1000, undefined],
  ])('focused %s, interval %s s, mark %s: every %s ms', (focused, seconds, mark, every) => {
    expect(annotationPollMs(focused, seconds, mark)).toBe(every);
  });
});

describe('useAnnotationFreshness', () => {
  it('asks on every focus and every interval while focused, and stops on blur', () => {
    vi.useFakeTimers();
    const request = vi.fn();
    const { rerender, unmount } = renderHook(({ focused, mark }) => useAnnotationFreshness(focused, 30, mark, request), {
      initialProps: { focused: false, mark: undefined as number | undefined },
    });
    rerender({ focused: true, mark: undefined });
    expect(request).toHaveBeenCalledTimes(1);
    // No server time mark yet: no timer.
    vi.advanceTimersByTime(60_000);
    expect(request).toHaveBeenCalledTimes(1);
    rerender({ focused: true, mark: 1000 });
    vi.advanceTimersByTime(60_000);
    expect(request).toHaveBeenCalledTimes(3);
    rerender({ focused: false, mark: 1000 });
    vi.advanceTimersByTime(60_000);
    expect(request).toHaveBeenCalledTimes(3);
    rerender({ focused: true, mark: 1000 });
    unmount();
    vi.advanceTimersByTime(60_000);
    expect(request).toHaveBeenCalledTimes(4);
    vi.useRealTimers();
  });
});
