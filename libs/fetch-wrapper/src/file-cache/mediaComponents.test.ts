import { act, cleanup, render, renderHook, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { deleteBookCache } from './bookCache';
import { configureFileCache } from './host';
import { useIsBookCached } from './useIsBookCached';
import { useObjectUrl } from './useObjectUrl';
import { VessaImage } from './VessaImage';
import { VessaPlayer, singlePlayerUrl } from './VessaPlayer';
import { cachedCopy, fakeShell } from './fakeShell.test-helper';

const COVER = 'https://content.quillmere.com/covers/c1.png';
const DISK = `http://127.0.0.1:9/f/${encodeURIComponent('/data/app/quillmere/c1.png')}`;

afterEach(() => {
  cleanup();
  configureFileCache(undefined);
});

describe('VessaImage', () => {
  it('shows a placeholder of its size while resolving, then the cached file; later mounts show it at once', async () => {
    fakeShell(cachedCopy(COVER, 'png'));
    const { container, unmount } = render(createElement(VessaImage, { src: COVER, alt: 'cover', width: 120, className: 'tile' }));
    const box = container.firstElementChild as HTMLElement;
    expect(box.getAttribute('aria-busy')).toBe('true');
    expect(box.className).toBe('qm-animate-pulse qm-bg-gray-200 qm-rounded tile');
    expect(box.style.width).toBe('120px');
    expect(box.style.height).toBe('200px');
    await waitFor(() => expect(screen.getByAltText('cover').getAttribute('src')).toBe(DISK));
    unmount();

    render(createElement(VessaImage, { src: COVER, alt: 'again' }));
    expect(screen.getByAltText('again').getAttribute('src')).toBe(DISK);
  });

  it('uses the URL as it is outside the shell', () => {
    configureFileCache(null);
    render(createElement(VessaImage, { src: COVER, alt: 'cover' }));
    expect(screen.getByAltText('cover').getAttribute('src')).toBe(COVER);
  });
});

describe('useIsBookCached', () => {
  const BOOK = 'http://localhost:4300/books/demo.pdf';

  it('tests the cache folder, and again on refresh', async () => {
    fakeShell(cachedCopy(BOOK, 'pdf'));
    const { result } = renderHook(() => useIsBookCached(BOOK));
    expect(result.current.isLoading).toBe(true);
    await waitFor(() => expect(result.current).toMatchObject({ isCached: true, isLoading: false }));
    await deleteBookCache(BOOK);
    act(() => result.current.refresh());
    await waitFor(() => expect(result.current).toMatchObject({ isCached: false, isLoading: false }));
  });

  it('is neither cached nor loading without a URL or outside the shell', () => {
    fakeShell();
    expect(renderHook(() => useIsBookCached(undefined)).result.current).toMatchObject({ isCached: false, isLoading: false });
    configureFileCache(null);
    expect(renderHook(() => useIsBookCached(BOOK)).result.current).toMatchObject({ isCached: false, isLoading: false });
  });
});

describe('VessaPlayer', () => {
  it.each([
    ['a text', 'https://h/a.mp4', 'https://h/a.mp4'],
    ['a list of texts', ['https://h/a.mp4', 'https://h/b.webm'], 'https://h/a.mp4'],
    ['a list of sources', [{ src: 'https://h/a.mp3' }, { src: 'https://h/b.mp3' }], 'https://h/a.mp3'],
    ['a source object', { src: 'https://h/a.wav' }, 'https://h/a.wav'],
    ['an empty list', [], undefined],
  ])('plays one URL from %s', (_case, src, url) => {
    expect(singlePlayerUrl(src as Parameters<typeof singlePlayerUrl>[0])).toBe(url);
  });

  it('hands the player the resolved disk URL inside the shell', async () => {
    fakeShell(cachedCopy('https://content.quillmere.com/media/clip.mp4', 'mp4'));
    const { container } = render(createElement(VessaPlayer, { src: 'https://content.quillmere.com/media/clip.mp4', controls: true }));
    const disk = `http://127.0.0.1:9/f/${encodeURIComponent('/data/app/quillmere/clip.mp4')}`;
    await waitFor(() => expect(container.querySelector('video')?.getAttribute('src')).toBe(disk));
  });

  it("keeps a sound's cached copy in an audio element, whose controls show", async () => {
    fakeShell(cachedCopy('https://content.quillmere.com/media/tone.wav', 'wav'));
    const { container } = render(createElement(VessaPlayer, { src: 'https://content.quillmere.com/media/tone.wav', controls: true }));
    const disk = `http://127.0.0.1:9/f/${encodeURIComponent('/data/app/quillmere/tone.wav')}`;
    await waitFor(() => expect(container.querySelector('audio')?.getAttribute('src')?.startsWith(`${disk}#`)).toBe(true));
    expect(container.querySelector('video')).toBeNull();
  });
});

describe('useObjectUrl', () => {
  it('gives a blob URL for bytes that is revoked when the bytes change and at unmount, and passes URLs through', () => {
    const made: string[] = [];
    const revoked: string[] = [];
    let next = 0;
    const create = vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
      made.push(`blob:test/${(next += 1)}`);
      return made.at(-1)!;
    });
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => revoked.push(url));
    try {
      const { result, rerender, unmount } = renderHook(({ data }) => useObjectUrl(data, 'image/png'), {
        initialProps: { data: new Uint8Array([1]) as Uint8Array | string | null },
      });
      expect(result.current).toBe('blob:test/1');
      rerender({ data: new Uint8Array([2]) });
      expect([result.current, revoked]).toEqual(['blob:test/2', ['blob:test/1']]);
      rerender({ data: 'https://content.quillmere.com/a.png' });
      expect([result.current, revoked]).toEqual(['https://content.quillmere.com/a.png', ['blob:test/1', 'blob:test/2']]);
      rerender({ data: new Uint8Array([3]) });
      rerender({ data: null });
      expect(result.current).toBeUndefined();
      unmount();
      expect(revoked).toEqual(made);
    } finally {
      create.mockRestore();
      revoke.mockRestore();
    }
  });
});
