import { Blob as NodeBlob } from 'node:buffer';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Database, fs, http, isVessa, invoke, onOpenUrl, openUrl, getCurrent, path, BaseDirectory } from './index.ts';
import { installFakeVessa, removeFakeVessa } from './testing/fakeVessa.ts';

afterEach(() => removeFakeVessa());

describe('outside the shell', () => {
  it.each([
    ['invoke', () => invoke('plugin:app|version')],
    ['Database.load', () => Database.load('sqlite:quillmere.sqlite')],
    ['fs.exists', () => fs.exists('quillmere/a.pdf', { baseDir: BaseDirectory.AppData })],
    ['http.fetch', () => http.fetch('https://example.org/')],
    ['openUrl', () => openUrl('https://example.org/')],
    ['path.appDataDir', () => path.appDataDir()],
  ])('%s rejects saying it is not running in the shell', async (_name, call) => {
    expect(isVessa()).toBe(false);
    await expect(call()).rejects.toThrow(/Not running in the Quillmere desktop shell/);
  });
});

describe('sql', () => {
  it('loads once, binds values and maps the execute answer to an object', async () => {
    const fake = installFakeVessa({
      'plugin:sql|load': (a) => a.db,
      'plugin:sql|execute': () => [2, 7],
      'plugin:sql|select': () => [{ id: 'a', data: '{}' }],
    });
    const db = await Database.load('sqlite:quillmere.sqlite');
    expect(await db.execute('INSERT INTO t VALUES (?, ?), (?, ?)', ['a', 1, 'b', 2])).toEqual({ rowsAffected: 2, lastInsertId: 7 });
    expect(await db.select('SELECT * FROM t WHERE id = ?', ['a'])).toEqual([{ id: 'a', data: '{}' }]);
    expect(fake.calls[1]).toEqual({
      cmd: 'plugin:sql|execute',
      args: { db: 'sqlite:quillmere.sqlite', query: 'INSERT INTO t VALUES (?, ?), (?, ?)', values: ['a', 1, 'b', 2] },
    });
  });

  it('sends a transaction as one call of its statements and answers a result per statement', async () => {
    const fake = installFakeVessa({ 'plugin:sql|load': (a) => a.db, 'plugin:sql|execute_transaction': () => [[0, 0], [2, 9]] });
    const db = await Database.load('sqlite:quillmere.sqlite');
    const results = await db.executeTransaction([{ query: 'DELETE FROM t' }, { query: 'INSERT INTO t VALUES (?), (?)', values: ['a', 'b'] }]);
    expect(results).toEqual([{ rowsAffected: 0, lastInsertId: 0 }, { rowsAffected: 2, lastInsertId: 9 }]);
    expect(fake.calls[1]).toEqual({
      cmd: 'plugin:sql|execute_transaction',
      args: {
        db: 'sqlite:quillmere.sqlite',
        statements: [
          { query: 'DELETE FROM t', values: [] },
          { query: 'INSERT INTO t VALUES (?), (?)', values: ['a', 'b'] },
        ],
      },
    });
  });

  it("passes SQLite's own error text on", async () => {
    installFakeVessa({ 'plugin:sql|load': (a) => a.db, 'plugin:sql|select': () => Promise.reject('no such table: t') });
    const db = await Database.load('sqlite:quillmere.sqlite');
    await expect(db.select('SELECT * FROM t')).rejects.toBe('no such table: t');
  });
});

describe('fs', () => {
  it('sends the base directory and turns raw answers into bytes and dates', async () => {
    const fake = installFakeVessa({
      'plugin:fs|read_file': () => new Uint8Array([1, 2, 3]).buffer,
      'plugin:fs|stat': () => ({ isFile: true, isDirectory: false, isSymlink: false, size: 3, mtime: 1000, atime: null, birthtime: null, readonly: false, mode: 0o100644 }),
      'plugin:fs|write_file': () => null,
    });
    expect(await fs.readFile('quillmere/a.pdf', { baseDir: BaseDirectory.AppData })).toEqual(new Uint8Array([1, 2, 3]));
    const info = await fs.stat('quillmere/a.pdf', { baseDir: BaseDirectory.AppData });
    expect(info.mtime).toEqual(new Date(1000));
    expect(info.atime).toBeNull();
    await fs.writeFile('x.bin', new Uint8Array([0, 255]), { baseDir: BaseDirectory.AppData });
    expect(fake.calls[0].args).toEqual({ path: 'quillmere/a.pdf', options: { baseDir: 14 } });
    expect(fake.calls[2].args).toEqual({ path: 'x.bin', options: { baseDir: 14 } });
    expect(fake.calls[2].body).toEqual(new Uint8Array([0, 255]));
  });

  it('sends file contents as the raw body, a view only with its own bytes, and text as text', async () => {
    const fake = installFakeVessa({
      'plugin:fs|write_file': () => null,
      'plugin:fs|write_text_file': () => null,
      'plugin:fs|open': () => 3,
      'plugin:fs|write': (_args, body) => body?.byteLength,
    });
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    await fs.writeFile('all.bin', all.buffer, { baseDir: BaseDirectory.AppData });
    await fs.writeFile('part.bin', all.subarray(10, 13), { baseDir: BaseDirectory.AppData });
    await fs.writeTextFile('a.txt', 'ü\n', { baseDir: BaseDirectory.AppData });
    const file = await fs.open('b.bin', { write: true, baseDir: BaseDirectory.AppData });
    expect(await file.write(new Uint8Array([7, 0, 9]))).toBe(3);

    expect(fake.calls[0].body).toEqual(all);
    expect(fake.calls[1].body).toEqual(new Uint8Array([10, 11, 12]));
    expect(fake.calls[2]).toEqual({ cmd: 'plugin:fs|write_text_file', args: { path: 'a.txt', data: 'ü\n', options: { baseDir: 14 } } });
    expect(fake.calls[4]).toEqual({ cmd: 'plugin:fs|write', args: { rid: 3 }, body: new Uint8Array([7, 0, 9]) });
    for (const c of fake.calls) expect(JSON.stringify(c.args)).not.toMatch(/\[\d+(,\d+)*\]/);
  });

  it('closes an open file through the resource table', async () => {
    const fake = installFakeVessa({ 'plugin:fs|open': () => 9, 'plugin:resources|close': () => null });
    const file = await fs.open('a.bin', { read: true, baseDir: BaseDirectory.AppData });
    await file.close();
    expect(fake.calls[1]).toEqual({ cmd: 'plugin:resources|close', args: { rid: 9 } });
  });

  it('reads lines until the native side reports the end', async () => {
    const lines: [string | null, boolean][] = [['one', false], ['two', false], [null, true]];
    installFakeVessa({ 'plugin:fs|read_text_file_lines': () => 5, 'plugin:fs|read_text_file_lines_next': () => lines.shift() });
    const seen: string[] = [];
    for await (const line of fs.readTextFileLines('a.txt', { baseDir: BaseDirectory.AppData })) seen.push(line);
    expect(seen).toEqual(['one', 'two']);
  });
});

describe('http.fetch', () => {
  function fakeServer(chunks: Uint8Array[], status = 200, statusText = 'OK') {
    return installFakeVessa({
      'plugin:http|fetch': () => 1,
      'plugin:http|fetch_send': () => ({
        status,
        statusText,
        headers: [['content-type', 'application/json']],
        url: 'https://api.example.org/final',
        rid: 2,
      }),
      'plugin:http|fetch_read_body': () => (chunks.shift() ?? new Uint8Array()).buffer,
      'plugin:http|fetch_cancel': () => null,
      'plugin:http|fetch_cancel_body': () => null,
    });
  }

  it('builds a Response from the status, headers and streamed body', async () => {
    const enc = new TextEncoder();
    const fake = fakeServer([enc.encode('{"a":'), enc.encode('1}')], 201, 'Created');
    const response = await http.fetch('https://api.example.org/x', {
      method: 'POST',
      headers: { Authorization: 'Bearer t' },
      body: '{"q":1}',
    });
    expect(response.status).toBe(201);
    expect(response.statusText).toBe('Created');
    expect(response.url).toBe('https://api.example.org/final');
    expect(response.headers.get('content-type')).toBe('application/json');
    expect(await response.json()).toEqual({ a: 1 });
    const config = (fake.calls[0].args as { clientConfig: Record<string, unknown> }).clientConfig;
    expect(config.method).toBe('POST');
    expect(config).not.toHaveProperty('data');
    expect(new TextDecoder().decode(fake.calls[0].body)).toBe('{"q":1}');
    expect(config.headers).toContainEqual(['authorization', 'Bearer t']);
  });

  it('sends binary bodies, forms and blobs as the raw body and no body for a GET', async () => {
    const fake = fakeServer([]);
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    await http.fetch('https://api.example.org/u', { method: 'PUT', body: all });
    // Node's own Blob: the Request that serialises the body belongs to Node, not to jsdom.
    await http.fetch('https://api.example.org/b', { method: 'POST', body: new NodeBlob([all.subarray(250)]) as Blob });
    const form = new FormData();
    form.append('file', new Blob([new Uint8Array([0, 1, 2])]), 'a.bin');
    await http.fetch('https://api.example.org/f', { method: 'POST', body: form });
    await http.fetch('https://api.example.org/g');
    const fetches = fake.calls.filter((c) => c.cmd === 'plugin:http|fetch');
    const configs = fetches.map((c) => (c.args as { clientConfig: { data?: unknown; headers: [string, string][] } }).clientConfig);
    expect(fetches[0].body).toEqual(all);
    expect(fetches[1].body).toEqual(all.subarray(250));
    const boundary = configs[2].headers.find(([name]) => name === 'content-type')?.[1].match(/boundary=(.+)$/)?.[1];
    expect(boundary).toBeTruthy();
    expect(new TextDecoder().decode(fetches[2].body)).toContain(`--${boundary}`);
    for (const config of configs.slice(0, 3)) expect(config).not.toHaveProperty('data');
    expect(fetches[3].body).toBeUndefined();
    expect(configs[3].data).toBeNull();
  });

  it('a form is sent as multipart with its boundary, replacing a content type without one, its file whole', async () => {
    const fake = fakeServer([]);
    const form = new FormData();
    form.append('fileType', 'pdf');
    form.append('file', new Blob([new Uint8Array([0x25, 0x50, 0xff, 0x00])], { type: 'application/pdf' }), 'Field "Notes".pdf');
    await http.fetch('https://api.example.org/f', { method: 'POST', body: form, headers: { 'Content-Type': 'multipart/form-data' } });
    const [sent] = fake.calls.filter((c) => c.cmd === 'plugin:http|fetch');
    const type = (sent.args as { clientConfig: { headers: [string, string][] } }).clientConfig.headers.find(([name]) => name === 'content-type')?.[1] ?? '';
    const boundary = /^multipart\/form-data; boundary=(.+)$/.exec(type)?.[1];
    expect(boundary).toBeTruthy();
    const bytes = sent.body as Uint8Array;
    const text = new TextDecoder('latin1').decode(bytes);
    expect(text).toBe(
      `--${boundary}\r\nContent-Disposition: form-data; name="fileType"\r\n\r\npdf\r\n` +
        `--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="Field %22Notes%22.pdf"\r\nContent-Type: application/pdf\r\n\r\n%P\xff\x00\r\n` +
        `--${boundary}--\r\n`,
    );
  });

  it("a form's file is read once, as part of the whole body, which goes to the bridge without a copy through a Request", async () => {
    const fake = fakeServer([]);
    const fileBytes = Uint8Array.from({ length: (1 << 20) + 123 }, (_, i) => (i * 7 + (i >> 10)) & 0xff);
    const reads: number[] = [];
    const original = Blob.prototype.arrayBuffer;
    const blobRead = vi.spyOn(Blob.prototype, 'arrayBuffer').mockImplementation(function (this: Blob) {
      reads.push(this.size);
      return original.call(this);
    });
    const requestRead = vi.spyOn(Request.prototype, 'arrayBuffer');
    try {
      const form = new FormData();
      form.append('title', 'Field trip');
      form.append('file', new Blob([fileBytes], { type: 'video/webm' }), 'field-trip.webm');
      await http.fetch('https://api.example.org/upload', { method: 'POST', body: form });
      const [sent] = fake.calls.filter((c) => c.cmd === 'plugin:http|fetch');
      const body = sent.body as Uint8Array;
      const head = new TextDecoder('latin1').decode(body.subarray(0, 400));
      const fileHead = 'filename="field-trip.webm"\r\nContent-Type: video/webm\r\n\r\n';
      const start = head.indexOf(fileHead) + fileHead.length;
      expect(head).toMatch(/^--(\S+)\r\nContent-Disposition: form-data; name="title"\r\n\r\nField trip\r\n--\1\r\nContent-Disposition: form-data; name="file"; filename=/);
      expect(Buffer.compare(body.subarray(start, start + fileBytes.length), fileBytes)).toBe(0);
      expect(new TextDecoder().decode(body.subarray(start + fileBytes.length))).toMatch(/^\r\n--\S+--\r\n$/);
      // One read of the whole body: the file is not first copied on its own and then joined.
      expect(reads).toEqual([body.length]);
      expect(requestRead).not.toHaveBeenCalled();
      // A form on a GET is refused as fetch refuses any body there.
      await expect(http.fetch('https://api.example.org/upload', { body: form })).rejects.toThrow(TypeError);
    } finally {
      blobRead.mockRestore();
      requestRead.mockRestore();
    }
  });

  it('an abort before sending rejects at once; an abort while reading cancels the body', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(http.fetch('https://api.example.org/', { signal: controller.signal })).rejects.toThrow(/aborted/);

    const fake = fakeServer([new Uint8Array([1])]);
    const reading = new AbortController();
    const response = await http.fetch('https://api.example.org/', { signal: reading.signal });
    reading.abort();
    expect(fake.calls.some((c) => c.cmd === 'plugin:http|fetch_cancel_body')).toBe(true);
    await response.body?.cancel();
  });

  it('a 204 answer has no body and reads nothing', async () => {
    const fake = fakeServer([], 204, 'No Content');
    const response = await http.fetch('https://api.example.org/');
    expect(response.body).toBeNull();
    expect(fake.calls.some((c) => c.cmd === 'plugin:http|fetch_read_body')).toBe(false);
  });
});

describe('opener, deep links and paths', () => {
  it('opens a URL without naming an application', async () => {
    const fake = installFakeVessa({ 'plugin:opener|open_url': () => null });
    await openUrl(new URL('https://idp.example.org/auth?x=1'));
    expect(fake.calls[0]).toEqual({ cmd: 'plugin:opener|open_url', args: { url: 'https://idp.example.org/auth?x=1', with: null } });
  });

  it('hands deep-link URLs to the handler and answers the current ones', async () => {
    const fake = installFakeVessa({ 'plugin:deep-link|get_current': () => null });
    const seen: string[][] = [];
    const stop = await onOpenUrl((urls) => seen.push(urls));
    fake.raise('deep-link://new-url', ['quillmere:///read/c/b']);
    stop();
    fake.raise('deep-link://new-url', ['quillmere:///read/c/other']);
    expect(seen).toEqual([['quillmere:///read/c/b']]);
    expect(await getCurrent()).toBeNull();
  });

  it('resolves the application-data folder by its directory number', async () => {
    const fake = installFakeVessa({ 'plugin:path|resolve_directory': (a) => (a.directory === 14 ? '/data/com.Quillmere.qm' : null) });
    expect(await path.appDataDir()).toBe('/data/com.Quillmere.qm');
    expect(fake.calls[0].args).toEqual({ directory: BaseDirectory.AppData });
  });
});
