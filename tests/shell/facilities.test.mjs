// End-to-end tests of the framework's facilities, called from the real page of the program.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { makeHome, startShell, inPage, waitForPage, binary } from './harness.mjs';

// Page script that reads the body of the answer `head` chunk by chunk into the text `name`.
const readBodyText = (name) => `let ${name} = '';
      for (;;) {
        const chunk = new Uint8Array(await __VESSA__.core.invoke('plugin:http|fetch_read_body', { rid: head.rid }));
        if (chunk.length === 0) break;
        ${name} += new TextDecoder().decode(chunk);
      }`;
const invoke = (cmd, args) => `return await __VESSA__.core.invoke(${JSON.stringify(cmd)}, ${JSON.stringify(args)});`;

describe('the facilities from the page', () => {
  let home;
  let shell;
  let server;
  let port;
  before(async () => {
    server = createServer((req, res) => {
      if (req.url === '/upload') {
        // Answers the length and SHA-256 of what arrived, so the page can compare it with what it sent.
        const hash = createHash('sha256');
        let length = 0;
        req.on('data', (chunk) => { hash.update(chunk); length += chunk.length; });
        req.on('end', () => {
          res.writeHead(200, { 'content-type': 'application/json' });
          res.end(JSON.stringify({ length, sha256: hash.digest('hex'), type: req.headers['content-type'] }));
        });
        return;
      }
      res.writeHead(202, 'Taken In', { 'content-type': 'text/plain' });
      res.end(`seen ${req.method} ${req.url}`);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    port = server.address().port;
    home = makeHome();
    shell = await startShell(home);
    await waitForPage(shell.driver);
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
    server?.close();
  });

  test('sql keeps rows with bound values and answers SQLite errors', async () => {
    const result = await inPage(shell.driver, `
      const db = await __VESSA__.core.invoke('plugin:sql|load', { db: 'sqlite:quillmere.sqlite' });
      await __VESSA__.core.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE IF NOT EXISTS kept (id TEXT PRIMARY KEY, data TEXT)', values: [] });
      const done = await __VESSA__.core.invoke('plugin:sql|execute', { db, query: 'INSERT OR REPLACE INTO kept VALUES (?, ?)', values: ['k', "it's"] });
      const rows = await __VESSA__.core.invoke('plugin:sql|select', { db, query: 'SELECT * FROM kept', values: [] });
      let error = null;
      try { await __VESSA__.core.invoke('plugin:sql|select', { db, query: 'SELECT * FROM nowhere', values: [] }); } catch (e) { error = e; }
      return { done, rows, error };`);
    assert.deepEqual(result.ok.rows, [{ id: 'k', data: "it's" }]);
    assert.equal(result.ok.done[0], 1);
    assert.equal(result.ok.error, 'no such table: nowhere');
  });

  test('fs writes and reads in the data folder and refuses a path outside it', async () => {
    const ok = await inPage(shell.driver, `
      await __VESSA__.core.invoke('plugin:fs|mkdir', { path: 'quillmere', options: { baseDir: 14, recursive: true } });
      await __VESSA__.core.invoke('plugin:fs|write_text_file', { path: 'quillmere/a.txt', data: 'abc', options: { baseDir: 14 } });
      const bytes = await __VESSA__.core.invoke('plugin:fs|read_file', { path: 'quillmere/a.txt', options: { baseDir: 14 } });
      return Array.from(new Uint8Array(bytes));`);
    assert.deepEqual(ok.ok, [97, 98, 99]);
    const refused = await inPage(shell.driver, invoke('plugin:fs|exists', { path: '../../.bashrc', options: { baseDir: 14 } }));
    assert.ok(refused.error, 'a path outside the data folders is refused');
  });

  test('http fetches from loopback with the status text; a file URL is refused', async () => {
    const result = await inPage(shell.driver, `
      const rid = await __VESSA__.core.invoke('plugin:http|fetch', { clientConfig: { method: 'POST', url: 'http://127.0.0.1:${port}/x', headers: [], data: 'b' } });
      const head = await __VESSA__.core.invoke('plugin:http|fetch_send', { rid });
      ${readBodyText('body')}
      return { status: head.status, statusText: head.statusText, body };`);
    assert.deepEqual(result.ok, { status: 202, statusText: 'Taken In', body: 'seen POST /x' });
    const refused = await inPage(shell.driver, invoke('plugin:http|fetch', { clientConfig: { url: 'file:///etc/passwd' } }));
    assert.ok(refused.error);
  });

  test('binary uploads and file contents travel as raw bodies and arrive intact', async () => {
    const result = await inPage(shell.driver, `
      const bytes = new Uint8Array(8 << 20);
      for (let i = 0; i < bytes.length; i++) bytes[i] = (i ^ (i >>> 8) ^ (i >>> 16)) & 0xff;
      const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
      const sent = hex(await crypto.subtle.digest('SHA-256', bytes));
      const headers = [['content-type', 'application/octet-stream']];
      const rid = await __VESSA__.core.invoke('plugin:http|fetch', { clientConfig: { method: 'PUT', url: 'http://127.0.0.1:${port}/upload', headers } }, { body: bytes });
      const head = await __VESSA__.core.invoke('plugin:http|fetch_send', { rid });
      ${readBodyText('text')}
      const upload = JSON.parse(text);
      await __VESSA__.core.invoke('plugin:fs|write_file', { path: 'upload.bin', options: { baseDir: 14 } }, { body: bytes });
      const back = await __VESSA__.core.invoke('plugin:fs|read_file', { path: 'upload.bin', options: { baseDir: 14 } });
      return { uploadSame: upload.sha256 === sent, uploadLength: upload.length, type: upload.type,
               fileSame: hex(await crypto.subtle.digest('SHA-256', back)) === sent, fileLength: back.byteLength };`);
    assert.deepEqual(result.ok, {
      uploadSame: true, uploadLength: 8 << 20, type: 'application/octet-stream', fileSame: true, fileLength: 8 << 20,
    });
  });

  test('the opener refuses mailto; web authentication says it is not used here', async () => {
    const mail = await inPage(shell.driver, invoke('plugin:opener|open_url', { url: 'mailto:a@example.org' }));
    assert.ok(mail.error);
    const auth = await inPage(shell.driver, invoke('plugin:web-auth|authenticate', { url: 'https://idp.example.org' }));
    assert.match(String(auth.error), /not used on this desktop/);
  });

  test("a second launch hands its arguments to this one and exits with 0", async () => {
    await inPage(shell.driver, `
      window.__qm_seen = [];
      await __VESSA__.event.listen('reader-deep-link', (e) => window.__qm_seen.push(e.payload));
      return true;`);
    const second = spawnSync(binary, ['quillmere:///read/c1/b1?p=3'], {
      env: { ...process.env, ...home.env },
      timeout: 20000,
    });
    assert.equal(second.status, 0);
    const seen = await inPage(shell.driver, `
      for (let i = 0; i < 50 && window.__qm_seen.length === 0; i++) await new Promise((r) => setTimeout(r, 100));
      return window.__qm_seen;`);
    assert.deepEqual(seen.ok, ['quillmere:///read/c1/b1?p=3']);
  });
});

describe('after a restart', () => {
  test('the SQL data of the last session is still there', async () => {
    const home = makeHome();
    try {
      let shell = await startShell(home);
      await waitForPage(shell.driver);
      await inPage(shell.driver, `
        const db = await __VESSA__.core.invoke('plugin:sql|load', { db: 'sqlite:quillmere.sqlite' });
        await __VESSA__.core.invoke('plugin:sql|execute', { db, query: 'CREATE TABLE t (v TEXT)', values: [] });
        await __VESSA__.core.invoke('plugin:sql|execute', { db, query: 'INSERT INTO t VALUES (?)', values: ['survives'] });
        return true;`);
      await shell.stop();
      shell = await startShell(home);
      await waitForPage(shell.driver);
      const rows = await inPage(shell.driver, `
        const db = await __VESSA__.core.invoke('plugin:sql|load', { db: 'sqlite:quillmere.sqlite' });
        return await __VESSA__.core.invoke('plugin:sql|select', { db, query: 'SELECT v FROM t', values: [] });`);
      await shell.stop();
      assert.deepEqual(rows.ok, [{ v: 'survives' }]);
    } finally {
      home.remove();
    }
  });
});
