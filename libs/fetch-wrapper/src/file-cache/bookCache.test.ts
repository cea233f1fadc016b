import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  cancelVessaDownloadByUrl,
  deleteBookCache,
  handleVessaFetch,
  isFileCached,
  resolveVessaBookAssetInfo,
  responseBytes,
} from './bookCache';
import { downloadIds } from './globals';
import { configureFileCache } from './host';
import { cachedCopy, deferred, fakeShell } from './fakeShell.test-helper';

const BOOK = 'http://localhost:4300/books/demo.pdf';

afterEach(() => configureFileCache(undefined));

describe('file requests', () => {
  it('answers a cached file from disk without any native download', async () => {
    const shell = fakeShell(cachedCopy(BOOK, '%PDF-cached'));
    const response = await handleVessaFetch(BOOK, { headers: { accept: '*/*' } });
    expect(response.status).toBe(200);
    expect(response.headers.get('content-type')).toBe('application/pdf');
    expect(response.headers.get('accept')).toBe('*/*');
    expect(await response.text()).toBe('%PDF-cached');
    expect(shell.calls).toEqual([]);
  });

  it('errors the body when the cached file cannot be read', async () => {
    const shell = fakeShell(cachedCopy(BOOK, 'x'));
    const readFile = shell.host.readFile;
    vi.mocked(shell.host).readFile = vi.fn(async (path: string) => {
      if (path === 'quillmere/demo.pdf') throw new Error('EIO');
      return readFile(path);
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const response = await handleVessaFetch(BOOK);
    await expect(response.arrayBuffer()).rejects.toThrow('EIO');
    expect(error).toHaveBeenCalledWith('ReadableStream: Error reading file from disk:', expect.any(Error));
    error.mockRestore();
  });

  it('downloads a miss into memory, passing progress and remembering the id while it runs', async () => {
    const shell = fakeShell();
    const answer = deferred<ArrayBuffer>();
    shell.on('download_file_to_memory', () => answer.promise);
    const progress: number[] = [];
    const starts: unknown[] = [];
    const pending = handleVessaFetch(BOOK, {
      headers: { accept: '*/*' },
      onProgress: (p) => progress.push(p),
      onDownloadStart: (start) => starts.push(start),
    });
    await vi.waitFor(() => expect(shell.commandCalls('download_file_to_memory')).toHaveLength(1));
    const { args } = shell.commandCalls('download_file_to_memory')[0];
    expect(args).toEqual({ id: expect.stringMatching(/^\d+-0(\.\d+)?$/), url: BOOK, filename: 'demo.pdf', headers: { accept: '*/*' } });
    expect(starts).toEqual([{ id: args.id, url: BOOK, filename: 'demo.pdf' }]);
    expect(downloadIds().get(BOOK)).toBe(args.id);

    shell.progress(12.5);
    shell.progress(100);
    answer.resolve(new TextEncoder().encode('%PDF-new').buffer as ArrayBuffer);
    const response = await pending;
    expect(await response.text()).toBe('%PDF-new');
    expect(response.headers.get('content-type')).toBe('application/pdf');
    expect(progress).toEqual([12.5, 100]);
    expect(shell.listenerCount()).toBe(0);
    expect(downloadIds().has(BOOK)).toBe(false);
  });

  it.each([
    ['Failed to send request: connection refused', true],
    ['Failed to read chunk: unexpected end of file', false],
    ['Canceled', false],
  ])('a rejected download "%s" throws its text; the online check runs: %s', async (text, checksOnline) => {
    const shell = fakeShell();
    shell.on('download_file_to_memory', () => Promise.reject(text));
    await expect(handleVessaFetch(BOOK, { onProgress: () => {} })).rejects.toThrow(text);
    expect(vi.mocked(shell.host.verifyOnline).mock.calls.length > 0).toBe(checksOnline);
    expect(shell.listenerCount()).toBe(0);
    expect(downloadIds().has(BOOK)).toBe(false);
  });

  it('downloads again after the cached copy was deleted', async () => {
    const shell = fakeShell(cachedCopy(BOOK, 'old'));
    shell.on('download_file_to_memory', () => new TextEncoder().encode('new').buffer);
    expect(await isFileCached(BOOK)).toBe(true);
    expect(await deleteBookCache(BOOK)).toBe(true);
    expect(await isFileCached(BOOK)).toBe(false);
    expect(await (await handleVessaFetch(BOOK)).text()).toBe('new');
    expect(shell.commandCalls('download_file_to_memory')).toHaveLength(1);
  });

  it('hands a downloaded book to a reader of its whole body as the downloaded bytes themselves', async () => {
    const shell = fakeShell({});
    const downloaded = new TextEncoder().encode('%PDF-downloaded').buffer;
    shell.on('download_file_to_memory', () => downloaded);
    expect(await responseBytes(await handleVessaFetch(BOOK))).toBe(downloaded);
    // Read as a body instead, the answer gives the same bytes.
    expect(await (await handleVessaFetch(BOOK)).text()).toBe('%PDF-downloaded');
    const read = await handleVessaFetch(BOOK);
    await read.arrayBuffer();
    await expect(responseBytes(read)).rejects.toThrow();
  });
});

describe('two URLs whose last segments agree', () => {
  const OTHER = 'http://localhost:4300/other-cloud/demo.pdf';

  it('share one cache name, but each is a hit only for its own copy', async () => {
    const shell = fakeShell(cachedCopy(BOOK, '%PDF-first'));
    shell.on('download_file_to_memory', () => new TextEncoder().encode('%PDF-second').buffer);
    expect(await isFileCached(OTHER)).toBe(false);
    expect(await resolveVessaBookAssetInfo(OTHER)).toBeUndefined();
    expect(await (await handleVessaFetch(OTHER)).text()).toBe('%PDF-second');
    expect(shell.commandCalls('download_file_to_memory')).toHaveLength(1);
    expect(await (await handleVessaFetch(BOOK)).text()).toBe('%PDF-first');
    expect(shell.commandCalls('download_file_to_memory')).toHaveLength(1);
  });

  it('never delete the other URL\'s copy', async () => {
    const shell = fakeShell(cachedCopy(BOOK, '%PDF-first'));
    expect(await deleteBookCache(OTHER)).toBe(true);
    expect(shell.disk.has('quillmere/demo.pdf')).toBe(true);
    expect(await deleteBookCache(BOOK)).toBe(true);
    expect([...shell.disk.keys()]).toEqual([]);
  });

  it('take a file without a record, as older caches left it, for a miss', async () => {
    const shell = fakeShell({ 'quillmere/demo.pdf': '%PDF-unknown' });
    shell.on('download_file_to_memory', () => new TextEncoder().encode('%PDF-fresh').buffer);
    expect(await isFileCached(BOOK)).toBe(false);
    expect(await (await handleVessaFetch(BOOK)).text()).toBe('%PDF-fresh');
  });
});

describe('cancelling by URL', () => {
  it('cancels the running download with its id, and a URL without one does nothing', async () => {
    const shell = fakeShell();
    const answer = deferred<ArrayBuffer>();
    shell.on('download_file_to_memory', () => answer.promise);
    shell.on('cancel_download', (args) => {
      answer.reject('Canceled');
      return args;
    });
    const pending = handleVessaFetch(BOOK);
    await vi.waitFor(() => expect(downloadIds().has(BOOK)).toBe(true));
    const id = downloadIds().get(BOOK);

    await cancelVessaDownloadByUrl('http://localhost:4300/books/other.pdf');
    expect(shell.commandCalls('cancel_download')).toEqual([]);

    await cancelVessaDownloadByUrl(BOOK);
    expect(shell.commandCalls('cancel_download')).toEqual([{ command: 'cancel_download', args: { id } }]);
    await expect(pending).rejects.toThrow('Canceled');
  });

  it('keeps a retry of the same URL cancellable when the earlier download ends first', async () => {
    const shell = fakeShell();
    const answers = [deferred<ArrayBuffer>(), deferred<ArrayBuffer>()];
    let n = 0;
    shell.on('download_file_to_memory', () => answers[n++].promise);
    shell.on('cancel_download', () => null);
    const first = handleVessaFetch(BOOK);
    await vi.waitFor(() => expect(n).toBe(1));
    const second = handleVessaFetch(BOOK);
    await vi.waitFor(() => expect(n).toBe(2));
    const secondId = downloadIds().get(BOOK);

    answers[0].reject('Failed to read chunk: reset');
    await expect(first).rejects.toThrow();
    expect(downloadIds().get(BOOK)).toBe(secondId);

    await cancelVessaDownloadByUrl(BOOK);
    expect(shell.commandCalls('cancel_download')[0].args).toEqual({ id: secondId });
    answers[1].reject('Canceled');
    await expect(second).rejects.toThrow('Canceled');
  });
});

describe('cache tests and deletion', () => {
  it('gives a cached file as an asset URL with its size, and nothing for a missing one', async () => {
    fakeShell(cachedCopy(BOOK, '12345'));
    expect(await resolveVessaBookAssetInfo(BOOK)).toEqual({
      assetUrl: `http://127.0.0.1:9/f/${encodeURIComponent('/data/app/quillmere/demo.pdf')}`,
      size: 5,
    });
    expect(await resolveVessaBookAssetInfo('http://localhost:4300/books/missing.pdf')).toBeUndefined();
  });

  it('answers false everywhere outside the shell', async () => {
    configureFileCache(null);
    expect(await isFileCached(BOOK)).toBe(false);
    expect(await deleteBookCache(BOOK)).toBe(false);
    expect(await resolveVessaBookAssetInfo(BOOK)).toBeUndefined();
  });

  it('reports a failed deletion as false', async () => {
    const shell = fakeShell(cachedCopy(BOOK, 'x'));
    vi.mocked(shell.host.remove).mockRejectedValueOnce(new Error('EACCES'));
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await deleteBookCache(BOOK)).toBe(false);
    expect(error).toHaveBeenCalledWith('Failed to delete cached file:', expect.any(Error));
    error.mockRestore();
  });
});
