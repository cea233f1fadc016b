import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DownloadStart } from '@quillmere/fetch-wrapper';
import type { PreparationDeps } from './prepareVessaDocument';

const cancelled: string[] = [];
vi.mock('@quillmere/fetch-wrapper', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@quillmere/fetch-wrapper')>()),
  cancelVessaDownloadByUrl: async (url: string) => void cancelled.push(url),
}));
const { abandonEarlyPreparation, adoptEarlyPreparation, earlyPreparationUrl, startEarlyPreparation } = await import('./earlyPreparation');
const prepareBookEarly = (bookId: string, url: string, deps: PreparationDeps) => startEarlyPreparation(bookId, url, undefined, deps);

const EPUB = 'http://localhost:4300/books/story.epub';
const NEWER = 'http://localhost:4300/books/story.epub?signed=2';

/** A download that the test drives: it starts when asked, reports progress and ends with bytes. */
function heldDownload() {
  let options: { onProgress?: (p: number) => void; onDownloadStart?: (s: DownloadStart) => void } = {};
  let finish!: (response: Response) => void;
  const deps: PreparationDeps & { fetch: ReturnType<typeof vi.fn> } = {
    getIsOnline: () => true,
    isFileCached: async () => false,
    resolveVessaBookAssetUrl: async () => undefined,
    fetch: vi.fn((_url, init) => {
      options = init;
      return new Promise<Response>((resolve) => (finish = resolve));
    }),
    reportNetworkError: vi.fn(),
  };
  const started = () => vi.waitFor(() => expect(deps.fetch).toHaveBeenCalled());
  return {
    deps,
    start: async (id: string) => {
      await started();
      options.onDownloadStart?.({ id, url: EPUB, filename: 'story.epub' });
    },
    progress: (p: number) => options.onProgress?.(p),
    finish: (text: string) => finish(new Response(text)),
  };
}

afterEach(() => {
  abandonEarlyPreparation();
  cancelled.length = 0;
});

describe('the early preparation of a book', () => {
  it('is adopted by the page with its download and progress so far, and downloads once', async () => {
    const download = heldDownload();
    prepareBookEarly('b1', EPUB, download.deps);
    await download.start('dl-1');
    download.progress(40);
    // The page asks for the same book again with a newer signed URL: nothing new starts.
    prepareBookEarly('b1', NEWER, download.deps);
    expect(earlyPreparationUrl('b1')).toBe(EPUB);
    expect(earlyPreparationUrl('b2')).toBeUndefined();

    const onProgress = vi.fn();
    const onDownloadStart = vi.fn();
    const result = adoptEarlyPreparation(EPUB, { onProgress, onDownloadStart });
    expect(result).toBeDefined();
    expect(onDownloadStart).toHaveBeenCalledWith({ id: 'dl-1', url: EPUB, filename: 'story.epub' });
    expect(onProgress).toHaveBeenLastCalledWith(40);
    download.progress(70);
    expect(onProgress).toHaveBeenLastCalledWith(70);
    download.finish('PK-epub');
    expect(new TextDecoder().decode((await result)!.data as ArrayBuffer)).toBe('PK-epub');
    expect(download.deps.fetch).toHaveBeenCalledTimes(1);
    // Adopted once: a retry prepares afresh.
    expect(adoptEarlyPreparation(EPUB, {})).toBeUndefined();
    abandonEarlyPreparation();
    expect(cancelled).toEqual([]);
  });

  it('is not adopted for another file', () => {
    prepareBookEarly('b1', EPUB, heldDownload().deps);
    expect(adoptEarlyPreparation('http://localhost:4300/books/other.epub', {})).toBeUndefined();
  });

  it('left before the page took it over, cancels its download, also one that starts only afterwards', async () => {
    const running = heldDownload();
    prepareBookEarly('b1', EPUB, running.deps);
    await running.start('dl-running');
    abandonEarlyPreparation();
    expect(cancelled).toEqual([EPUB]);

    const late = heldDownload();
    prepareBookEarly('b2', EPUB, late.deps);
    // Another book replaces it before its download has started.
    prepareBookEarly('b3', 'http://localhost:4300/books/third.epub', heldDownload().deps);
    await late.start('dl-late');
    expect(cancelled).toEqual([EPUB, EPUB]);
  });
});
