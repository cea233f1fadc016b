import { describe, expect, it, vi } from 'vitest';
import { prepareVessaDocument, type PreparationDeps } from './prepareVessaDocument';

const PDF = 'http://localhost:4300/books/demo.pdf';
const EPUB = 'http://localhost:4300/books/story.epub';

interface World {
  online: boolean;
  cached: boolean | (() => boolean);
  asset?: string;
  answer?: () => Promise<Response>;
}

function deps(world: World): PreparationDeps & { fetch: ReturnType<typeof vi.fn> } {
  return {
    getIsOnline: () => world.online,
    isFileCached: async () => (typeof world.cached === 'function' ? world.cached() : world.cached),
    resolveVessaBookAssetUrl: async () => world.asset,
    fetch: vi.fn(world.answer ?? (async () => new Response('bytes'))),
    reportNetworkError: vi.fn(),
  };
}

const reject = (text: string) => () => Promise.reject(new Error(text));

describe('prepareVessaDocument', () => {
  it.each<[string, string, World, string | undefined]>([
    ['offline without the file', PDF, { online: false, cached: false }, 'OfflineNotCached'],
    ['a failed send while the file is missing', PDF, { online: true, cached: false, answer: reject('Failed to send request: Connection refused') }, 'OfflineNotCached'],
    ['a 404 while the platform is reachable', PDF, { online: true, cached: false, answer: reject('Failed to send request: HTTP status client error (404) for url (http://localhost:4300/status/404/a.pdf)') }, 'DownloadError'],
    ['a read error without network words', PDF, { online: true, cached: false, answer: reject('Failed to read chunk: unexpected end of file') }, 'DownloadError'],
    ['a network failure after the cache was filled', EPUB, { online: true, cached: (() => { let n = 0; return () => n++ > 0; })(), answer: reject('network down') }, 'DownloadError'],
    ['an empty body', EPUB, { online: true, cached: false, answer: async () => new Response(new ArrayBuffer(0)) }, 'DownloadError'],
    ['an error page from the plain road', 'http://localhost:4300/books/a.pdf?sig=1', { online: true, cached: false, answer: async () => new Response('<h1>403</h1>', { status: 403 }) }, 'DownloadError'],
    ['a cancelled download', PDF, { online: true, cached: false, answer: reject('Canceled') }, 'DownloadError'],
  ])('%s gives %s', async (_case, url, world, expected) => {
    const d = deps(world);
    const result = await prepareVessaDocument({ fileUrl: url }, d);
    expect(result.error?.type).toBe(expected);
    expect(result.loading).toBe(false);
    expect(result.data).toBeUndefined();
    if (!world.online) expect(d.fetch).not.toHaveBeenCalled();
  });

  it('opens a cached PDF offline from its asset URL without any request', async () => {
    const d = deps({ online: false, cached: true, asset: 'http://127.0.0.1:9/f/abc' });
    expect(await prepareVessaDocument({ fileUrl: PDF }, d)).toEqual({ data: 'http://127.0.0.1:9/f/abc', type: 'PDF', loading: false, progress: 0 });
    expect(d.fetch).not.toHaveBeenCalled();
  });

  it('opens a cached EPUB offline from the bytes, asking with accept */* and passing the callbacks', async () => {
    const d = deps({ online: false, cached: true, answer: async () => new Response('PK-epub') });
    const onProgress = vi.fn();
    const onDownloadStart = vi.fn();
    const result = await prepareVessaDocument({ fileUrl: EPUB, onProgress, onDownloadStart }, d);
    expect(result.type).toBe('EPUB');
    expect(new TextDecoder().decode(result.data as ArrayBuffer)).toBe('PK-epub');
    expect(d.fetch).toHaveBeenCalledWith(EPUB, expect.objectContaining({ method: 'GET', headers: { accept: '*/*' }, onProgress, onDownloadStart }));
  });

  it('lets the fetch wrapper check its online state after a network failure only', async () => {
    const network = deps({ online: true, cached: false, answer: reject('Failed to send request: dns error') });
    await prepareVessaDocument({ fileUrl: PDF }, network);
    expect(network.reportNetworkError).toHaveBeenCalledOnce();
    const refused = deps({ online: true, cached: false, answer: reject('Failed to send request: HTTP status client error (403) for url (x)') });
    await prepareVessaDocument({ fileUrl: PDF }, refused);
    expect(refused.reportNetworkError).not.toHaveBeenCalled();
  });
});
