// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { book, cloud } from '../model/fixtures.test-helper';
import type { CloudWithBooks } from '../model/specialClouds';
import { libraryTourHost, subscribeLibraryTourHost, useLibraryTourHost } from './useLibraryTourHost';

const card = (id: string, books: ReturnType<typeof book>[]): CloudWithBooks => ({ ...cloud(id, id), bookData: books, order: 0 }) as CloudWithBooks;
const flush = () => act(() => Promise.resolve());

describe('the home page as the tours host', () => {
  it('is offered while its clouds show, tells only its coming and going, and shows the tour cloud open on request', async () => {
    const told = vi.fn();
    const stop = subscribeLibraryTourHost(told);
    const first = [card('empty', []), card('c1', [book('b1', { pdfURI: 'https://x.test/b1.pdf' })])];
    const { result, rerender, unmount } = renderHook(({ cards, showing }) => useLibraryTourHost(cards, showing), { initialProps: { cards: first, showing: false } });
    await flush();
    expect([libraryTourHost('library'), told.mock.calls.length]).toEqual([undefined, 0]);

    rerender({ cards: first, showing: true });
    await flush();
    expect(libraryTourHost('library')?.facts).toMatchObject({ clouds: 2, books: 1 });
    expect(told).toHaveBeenCalledTimes(1);

    // New clouds are new facts, not a new area.
    rerender({ cards: [...first, card('c2', [])], showing: true });
    await flush();
    expect(libraryTourHost('library')?.facts).toMatchObject({ clouds: 3 });
    expect(told).toHaveBeenCalledTimes(1);

    act(() => libraryTourHost('library')!.actions.openTourCloud());
    expect(result.current).toBe('c1');
    act(() => libraryTourHost('library')!.actions.closeTourCloud());
    expect(result.current).toBeUndefined();

    unmount();
    await flush();
    expect([libraryTourHost('library'), told.mock.calls.length]).toEqual([undefined, 2]);
    stop();
  });
});
