import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Book, Rendition } from 'epubjs';
import { findStates } from '@quillmere/data';
import { EpubFindCache } from './epubFindCache';
import { searchOrder, useEpubFindController } from './useEpubFindController';

/** A book of sections holding the given texts; a null text is a section that fails to load. */
function fakeBook(texts: (string | null)[]) {
  const loads: number[] = [];
  const sections = texts.map((text, index) => ({
    index,
    href: `s${index}.xhtml`,
    document: undefined as Document | undefined,
    load: vi.fn(async function (this: { document?: Document }) {
      loads.push(index);
      if (text === null) throw new Error('File not found in the epub');
      this.document ??= new DOMParser().parseFromString(
        `<html xmlns="http://www.w3.org/1999/xhtml"><body><p>${text}</p></body></html>`,
        'application/xhtml+xml',
      );
      return this.document.documentElement;
    }),
    unload: vi.fn(function (this: { document?: Document }) {
      this.document = undefined;
    }),
    cfiFromRange: (range: Range) => `epubcfi(/6/${(index + 1) * 2}!/4/2/1:${range.startOffset})`,
  }));
  const book = {
    spine: { each: (fn: (s: unknown) => void) => sections.forEach(fn) },
    load: vi.fn(),
  } as unknown as Book;
  return { book, sections, loads };
}

function fakeRendition(shownSection = 0) {
  const displayed: string[] = [];
  const highlighted: string[] = [];
  const rendition = {
    currentLocation: () => ({ start: { index: shownSection } }),
    display: vi.fn(async (cfi: string) => void displayed.push(cfi)),
    annotations: {
      highlight: vi.fn((cfi: string) => void highlighted.push(cfi)),
      remove: vi.fn((cfi: string) => highlighted.splice(highlighted.indexOf(cfi), 1)),
    },
  } as unknown as Rendition;
  return { rendition, displayed, highlighted };
}

/** Timers that fire at once, so that a whole search runs within one test step. */
const instant = () => ({ promise: Promise.resolve(), cancel: () => {} });

function setUp(texts: (string | null)[], shown = 0) {
  const book = fakeBook(texts);
  const view = fakeRendition(shown);
  const cache = new EpubFindCache();
  const hook = renderHook(() => useEpubFindController(book.book, view.rendition, { cache, timeout: instant }));
  const controller = () => hook.result.current.controller!;
  return { ...book, ...view, cache, hook, controller };
}

const params = (query: string, caseSensitive = false) => ({ query, caseSensitive, highlightAll: false, phraseSearch: true });

describe('the order of sections', () => {
  it.each([
    [5, 2, [2, 3, 4, 0, 1]],
    [3, 0, [0, 1, 2]],
    [3, 7, [0, 1, 2]],
    [0, 0, []],
  ])('%d sections from the shown section %d', (count, shown, expected) => {
    expect(searchOrder(count, shown)).toEqual(expected);
  });
});

describe('the EPUB find controller', () => {
  it('searches from the shown section round to the ones before it, then shows the first match found', async () => {
    const t = setUp(['a gull', 'the lantern', 'no match', 'a lantern and a lantern'], 2);
    act(() => t.controller().find(params('lantern')));
    expect(t.controller().findState).toBe(findStates.PENDING);
    await waitFor(() => expect(t.controller().findState).toBe(findStates.FOUND));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    expect(t.loads).toEqual([2, 3, 0, 1]);
    expect(t.controller().totalMatchCount).toBe(3);
    // The first match in search order: the shown section's next one, section 3.
    expect(t.displayed).toEqual(['epubcfi(/6/8!/4/2/1:2)']);
    expect(t.highlighted).toEqual(['epubcfi(/6/8!/4/2/1:2)']);
    expect(t.sections.every((s) => s.unload.mock.calls.length === 1)).toBe(true);
  });

  it('next wraps from the last match to the first, previous from the first to the last, keeping one highlight', async () => {
    const t = setUp(['lantern', 'lantern lantern']);
    act(() => t.controller().find(params('lantern')));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    const steps: number[] = [];
    for (const move of ['findNext', 'findNext', 'findNext', 'findPrevious'] as const) {
      act(() => t.controller()[move]());
      steps.push(t.controller().currentMatchCount);
    }
    expect(steps).toEqual([2, 3, 1, 3]);
    expect(t.highlighted).toHaveLength(1);
  });

  it('with one match, next and previous leave it where it is', async () => {
    const t = setUp(['harbour']);
    act(() => t.controller().find(params('harbour')));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    act(() => t.controller().findNext());
    act(() => t.controller().findPrevious());
    expect(t.displayed).toHaveLength(1);
  });

  it('ends NOT_FOUND when nothing matches, and skips a section that cannot be loaded', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const t = setUp(['calm', null, 'sea']);
    act(() => t.controller().find(params('storm')));
    await waitFor(() => expect(t.controller().findState).toBe(findStates.NOT_FOUND));
    expect(t.loads).toEqual([0, 1, 2]);
    expect(warn).toHaveBeenCalled();
    warn.mockRestore();
  });

  it('still ends FOUND past a section that cannot be loaded', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const t = setUp(['calm', null, 'the mooring']);
    act(() => t.controller().find(params('mooring')));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    expect(t.controller().totalMatchCount).toBe(1);
    warn.mockRestore();
  });

  it('a query shorter than two characters clears the search', async () => {
    const t = setUp(['lantern']);
    act(() => t.controller().find(params('lantern')));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    act(() => t.controller().find(params('l')));
    expect(t.controller().findState).toBeUndefined();
    expect(t.controller().totalMatchCount).toBe(0);
    expect(t.highlighted).toEqual([]);
  });

  it('a new search replaces the running one, whose results never show', async () => {
    const t = setUp(['lantern gull', 'lantern', 'gull']);
    act(() => {
      t.controller().find(params('lantern'));
      t.controller().find(params('gull'));
    });
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    expect(t.controller().totalMatchCount).toBe(2);
    expect(t.displayed).toEqual(['epubcfi(/6/2!/4/2/1:8)']);
  });

  it('answers a query searched before from the cache, without loading the sections again', async () => {
    const t = setUp(['lantern', 'lantern']);
    act(() => t.controller().find(params('lantern')));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    act(() => t.controller().find(params('Lantern', true)));
    await waitFor(() => expect(t.controller().findState).toBe(findStates.NOT_FOUND));
    act(() => t.controller().find(params('lantern')));
    await waitFor(() => expect(t.controller().currentMatchCount).toBe(1));
    // Twice for the two searches that were new, never for the repeated one.
    expect(t.loads).toEqual([0, 1, 0, 1]);
    expect(t.cache.count).toBe(4);
  });

  it('does nothing before the book is shown', () => {
    const { result } = renderHook(() => useEpubFindController(undefined, undefined));
    expect(result.current.controller).toBeUndefined();
  });
});

describe('the result cache', () => {
  it('keeps the most recent entries up to its size, a used entry counting as recent', () => {
    const cache = new EpubFindCache(2);
    const book = {};
    cache.set(book, 0, false, 'a', []);
    cache.set(book, 1, false, 'a', []);
    cache.get(book, 0, false, 'a');
    cache.set(book, 2, false, 'a', []);
    expect(cache.get(book, 0, false, 'a')).toEqual([]);
    expect(cache.get(book, 1, false, 'a')).toBeUndefined();
    expect(cache.get({}, 0, false, 'a')).toBeUndefined();
  });
});
