import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { PreparationDeps } from './prepareVessaDocument';
import { usePrepareDocument } from './usePrepareDocument';

const A = 'http://localhost:4300/books/a.pdf';
const B = 'http://localhost:4300/books/b.epub';

/** Downloads that end when the test says so, each announcing its start like the fetch wrapper. */
function fakeDownloads() {
  const running = new Map<
    string,
    { resolve: (body: string) => void; reject: (text: string) => void; started: () => void; progress: (p: number) => void }
  >();
  const deps: PreparationDeps = {
    getIsOnline: () => true,
    isFileCached: async () => false,
    resolveVessaBookAssetUrl: async () => undefined,
    reportNetworkError: () => {},
    fetch: (url, init) =>
      new Promise<Response>((resolve, reject) => {
        running.set(url, {
          resolve: (body) => resolve(new Response(body)),
          reject: (text) => reject(new Error(text)),
          started: () => init.onDownloadStart?.({ id: `id-${url}`, url, filename: url.split('/').pop()! }),
          progress: (p) => init.onProgress?.(p),
        });
      }),
  };
  return { deps, running };
}

async function settle() {
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });
}

/** A page whose preparation of A has started its native download. */
async function downloadingA() {
  const { deps, running } = fakeDownloads();
  const cancelDownload = vi.fn(async () => {});
  const hook = renderHook(() => usePrepareDocument({ deps, cancelDownload }));
  act(() => void hook.result.current.prepareDocument(A));
  await settle();
  running.get(A)!.started();
  return { result: hook.result, running, cancelDownload };
}

describe('usePrepareDocument', () => {
  it('never lets a slow earlier book replace the current one, and stops its download', async () => {
    const { result, running, cancelDownload } = await downloadingA();
    act(() => void result.current.prepareDocument(B));
    expect(cancelDownload).toHaveBeenCalledWith(A);
    await settle();
    running.get(B)!.resolve('PK-b');
    await settle();
    expect(result.current.type).toBe('EPUB');

    running.get(A)!.resolve('%PDF-a');
    await settle();
    expect(result.current.type).toBe('EPUB');
    expect(new TextDecoder().decode(result.current.data as ArrayBuffer)).toBe('PK-b');
  });

  it('Back during a download cancels it natively, and the late "Canceled" changes nothing', async () => {
    const { result, running, cancelDownload } = await downloadingA();
    expect(result.current.loading).toBe(true);

    act(() => result.current.cancelPrepare());
    expect(cancelDownload).toHaveBeenCalledWith(A);
    expect(result.current.loading).toBe(false);
    running.get(A)!.reject('Canceled');
    await settle();
    expect(result.current.error).toBeUndefined();
    expect(result.current.loading).toBe(false);
  });

  it('Back before the download started cancels nothing then, and ignores the later result', async () => {
    const { deps, running } = fakeDownloads();
    const cancelDownload = vi.fn(async () => {});
    const { result } = renderHook(() => usePrepareDocument({ deps, cancelDownload }));
    act(() => void result.current.prepareDocument(A));
    act(() => result.current.cancelPrepare());
    expect(cancelDownload).not.toHaveBeenCalled();
    await settle();
    running.get(A)!.resolve('%PDF-a');
    await settle();
    expect(result.current.data).toBeUndefined();
    expect(result.current.type).toBe('');
  });

  it('reports progress while loading, and a missing URL as "DocumentNotFound"', async () => {
    const { deps, running } = fakeDownloads();
    const { result } = renderHook(() => usePrepareDocument({ deps }));
    act(() => void result.current.prepareDocument(A));
    await settle();
    act(() => running.get(A)!.progress(12.5));
    expect(result.current).toMatchObject({ loading: true, progress: 12.5 });
    await act(() => result.current.prepareDocument(undefined));
    expect(result.current).toMatchObject({ loading: false, error: { type: 'DocumentNotFound' } });
  });
});
