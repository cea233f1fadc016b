import { afterEach, describe, expect, it, vi } from 'vitest';
import { configureFileCache } from './host';
import { getCachedVessaMediaUrl, resolveVessaMediaUrl } from './mediaUrls';
import { resolveSemaphore } from './globals';
import { cachedCopy, deferred, fakeShell } from './fakeShell.test-helper';

const thumb = (n: number) => `https://content.quillmere.com/covers/t${n}.png`;
const diskUrlOf = (name: string) => `http://127.0.0.1:9/f/${encodeURIComponent(`/data/app/quillmere/${name}`)}`;

afterEach(() => configureFileCache(undefined));

describe('resolveVessaMediaUrl', () => {
  it('runs at most eight downloads; the ninth waits its turn and a file known on disk never waits', async () => {
    const shell = fakeShell(cachedCopy(thumb(10), 'png'));
    const answers = new Map<string, ReturnType<typeof deferred<{ success: boolean }>>>();
    shell.on('download_file', (args) => {
      const answer = deferred<{ success: boolean }>();
      answers.set(args.url as string, answer);
      return answer.promise;
    });
    // The tenth thumbnail becomes known on disk first.
    expect(await resolveVessaMediaUrl(thumb(10))).toBe(diskUrlOf('t10.png'));

    const nine = Array.from({ length: 9 }, (_, i) => resolveVessaMediaUrl(thumb(i + 1)));
    await vi.waitFor(() => expect(answers.size).toBe(8));
    expect(answers.has(thumb(9))).toBe(false);
    expect(resolveSemaphore().queue).toHaveLength(1);

    // A second resolution of a known file: at once, no bridge calls, no queue.
    const before = shell.calls.length;
    await expect(resolveVessaMediaUrl(thumb(10))).resolves.toBe(diskUrlOf('t10.png'));
    expect(shell.calls.length).toBe(before);

    answers.get(thumb(3))!.resolve({ success: true });
    await vi.waitFor(() => expect(answers.has(thumb(9))).toBe(true));
    expect(await nine[2]).toBe(diskUrlOf('t3.png'));
    expect(getCachedVessaMediaUrl(thumb(3))).toBe(diskUrlOf('t3.png'));
    expect(shell.commandCalls('download_file')[0].args).toMatchObject({ filename: 't1.png', headers: { accept: '*/*' } });

    for (const [, answer] of answers) answer.resolve({ success: true });
    await Promise.all(nine);
    expect(resolveSemaphore().inFlight).toBe(0);
  });

  it('shares one resolution between callers of the same source', async () => {
    const shell = fakeShell();
    const answer = deferred<{ success: boolean }>();
    shell.on('download_file', () => answer.promise);
    const a = resolveVessaMediaUrl(thumb(1));
    const b = resolveVessaMediaUrl(thumb(1));
    answer.resolve({ success: true });
    expect(await a).toBe(await b);
    expect(shell.commandCalls('download_file')).toHaveLength(1);
  });

  it.each([
    ['a 2xx answer becomes a blob URL', () => new Response('bytes', { status: 200 }), /^blob:/],
    ['an error page is never shown as the media', () => new Response('<h1>Not found</h1>', { status: 404 }), /^https:\/\/content/],
    ['a failed fetch leaves the source', () => Promise.reject(new TypeError('Failed to fetch')), /^https:\/\/content/],
  ])('after a failed native download, %s', async (_case, answer, expected) => {
    const shell = fakeShell();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    shell.on('download_file', () => ({ success: false, error: 'HTTP error: 404' }));
    vi.mocked(shell.host.transportFetch).mockImplementation(async () => answer());
    const url = await resolveVessaMediaUrl(thumb(1), 'image/png');
    expect(url).toMatch(expected);
    expect(shell.host.transportFetch).toHaveBeenCalledWith(thumb(1), { method: 'GET', headers: { accept: '*/*' } });
    // Only disk URLs are remembered: the next call tries again.
    expect(getCachedVessaMediaUrl(thumb(1))).toBeUndefined();
    warn.mockRestore();
  });

  it('takes a cover of another URL with the same name for a miss, and forgets it once replaced', async () => {
    const other = 'https://content.quillmere.com/other-book/t10.png';
    const shell = fakeShell(cachedCopy(thumb(10), 'png'));
    // As the native download does: the file and its record are the downloaded URL's afterwards.
    shell.on('download_file', (args) => {
      for (const [path, body] of Object.entries(cachedCopy(args.url as string, 'png'))) shell.disk.set(path, new TextEncoder().encode(body as string));
      return { success: true };
    });
    expect(await resolveVessaMediaUrl(thumb(10))).toBe(diskUrlOf('t10.png'));
    expect(shell.commandCalls('download_file')).toHaveLength(0);

    expect(await resolveVessaMediaUrl(other)).toBe(diskUrlOf('t10.png'));
    expect(shell.commandCalls('download_file').map((call) => call.args.url)).toEqual([other]);
    // The file is the other cover's now: the first asks the cache again instead of showing it.
    expect(getCachedVessaMediaUrl(thumb(10))).toBeUndefined();
    await resolveVessaMediaUrl(thumb(10));
    expect(shell.commandCalls('download_file').map((call) => call.args.url)).toEqual([other, thumb(10)]);
  });

  it('logs a failed download without the query of any address in its text', async () => {
    const shell = fakeShell();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    shell.on('download_file', () => Promise.reject('Failed to send request: refused for url (https://content.quillmere.com/c.png?sig=sekrit)'));
    await resolveVessaMediaUrl(`${thumb(1)}?sig=sekrit`);
    expect(warn).toHaveBeenCalledWith('[fetch-wrapper] Media download failed:', 'Failed to send request: refused for url (https://content.quillmere.com/c.png)');
    expect(JSON.stringify(warn.mock.calls)).not.toContain('sekrit');
    warn.mockRestore();
  });

  it('answers the source itself outside the shell', async () => {
    configureFileCache(null);
    expect(await resolveVessaMediaUrl(thumb(1))).toBe(thumb(1));
    expect(getCachedVessaMediaUrl(thumb(1))).toBeUndefined();
  });
});
