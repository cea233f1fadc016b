import { afterEach, describe, expect, it } from 'vitest';
import { BaseDirectory, watch, type WatchEvent } from './fs.ts';
import { installFakeVessa, removeFakeVessa } from './testing/fakeVessa.ts';

afterEach(() => removeFakeVessa());

describe('fs.watch', () => {
  it('sends the paths and options, and hands on only its own events', async () => {
    const fake = installFakeVessa({ 'plugin:fs|watch': () => 7, 'plugin:fs|unwatch': () => null });
    const seen: WatchEvent[] = [];
    await watch(['books', new URL('file:///data/a%20b.pdf')], (e) => seen.push(e), {
      baseDir: BaseDirectory.AppData,
      recursive: true,
      delayMs: 50,
    });
    expect(fake.calls).toEqual([
      { cmd: 'plugin:fs|watch', args: { paths: ['books', '/data/a b.pdf'], options: { baseDir: 14, recursive: true, delayMs: 50 } } },
    ]);
    fake.raise('fs://watch', { id: 7, kind: 'create', paths: ['/data/books/x'] });
    fake.raise('fs://watch', { id: 8, kind: 'remove', paths: ['/data/other'] });
    fake.raise('fs://watch', { id: 7, kind: 'rename', paths: ['/data/books/x', '/data/books/y'] });
    expect(seen).toEqual([
      { kind: 'create', paths: ['/data/books/x'] },
      { kind: 'rename', paths: ['/data/books/x', '/data/books/y'] },
    ]);
  });

  it('keeps events that arrive before the watch id, and drops those of other watches', async () => {
    const fake: ReturnType<typeof installFakeVessa> = installFakeVessa({
      'plugin:fs|watch': () => {
        fake.raise('fs://watch', { id: 3, kind: 'create', paths: ['/data/early'] });
        fake.raise('fs://watch', { id: 2, kind: 'create', paths: ['/data/not-ours'] });
        return 3;
      },
    });
    const seen: WatchEvent[] = [];
    await watch('/data', (e) => seen.push(e));
    expect(seen).toEqual([{ kind: 'create', paths: ['/data/early'] }]);
  });

  it('stops listening and unwatches once, however often it is stopped', async () => {
    const fake = installFakeVessa({ 'plugin:fs|watch': () => 5, 'plugin:fs|unwatch': () => null });
    const seen: WatchEvent[] = [];
    const unwatch = await watch('/data', (e) => seen.push(e));
    await unwatch();
    await unwatch();
    fake.raise('fs://watch', { id: 5, kind: 'modify', paths: ['/data/a'] });
    expect(seen).toEqual([]);
    expect(fake.calls.filter((c) => c.cmd === 'plugin:fs|unwatch')).toEqual([{ cmd: 'plugin:fs|unwatch', args: { rid: 5 } }]);
  });

  it('passes a refusal on and leaves no listener behind', async () => {
    const fake = installFakeVessa({ 'plugin:fs|watch': () => Promise.reject('forbidden path: /etc') });
    const seen: WatchEvent[] = [];
    await expect(watch('/etc', (e) => seen.push(e))).rejects.toBe('forbidden path: /etc');
    fake.raise('fs://watch', { id: 1, kind: 'create', paths: ['/etc/x'] });
    expect(seen).toEqual([]);
  });

  it('rejects outside the shell', async () => {
    await expect(watch('/data', () => {})).rejects.toThrow(/Not running in the Quillmere desktop shell/);
  });
});
