// End-to-end tests of the file cache and the book preparation inside the real program, against
// the local platform's content host: the web client's modules are bundled and loaded into the
// program's page, where they talk to the real native download commands and the asset protocol.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startShell, inPage } from './harness.mjs';
import { bundleForPage, injectBundle } from './support/bundle.mjs';
import { startPlatformProcess } from './support/platform.mjs';

// The program's file cache only intercepts files on this port of localhost.
const CONTENT = 'http://localhost:4300';
const BIG = 'numbered-400.pdf';
const BIG_SIZE = 84189;
const DEMO = 'demo-reader.pdf';

const entry = `
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { setFileRoad } from './libs/fetch-wrapper/src/requestRoads.ts';
import { vessaFileRoad } from './libs/fetch-wrapper/src/file-cache/fileRoad.ts';
import { handleVessaFetch, isFileCached, resolveVessaBookAssetInfo, cancelVessaDownloadByUrl, deleteBookCache } from './libs/fetch-wrapper/src/file-cache/bookCache.ts';
import { resolveVessaMediaUrl } from './libs/fetch-wrapper/src/file-cache/mediaUrls.ts';
import { prepareVessaDocument } from './libs/new-reader/src/opening/prepareVessaDocument.ts';
import { usePrepareDocument } from './libs/new-reader/src/opening/usePrepareDocument.ts';

// The frame installs the file road at start-up; this page stands in for it.
setFileRoad(vessaFileRoad);
const probe = { states: [], api: null };
function Probe() {
  const d = usePrepareDocument();
  probe.api = d;
  probe.states.push({ loading: d.loading, type: d.type, error: d.error ? d.error.type : null, progress: d.progress,
    data: typeof d.data === 'string' ? d.data : d.data ? d.data.byteLength : null });
  return null;
}
const host = document.createElement('div');
document.body.appendChild(host);
createRoot(host).render(createElement(Probe));
window.__qmFileCache = { handleVessaFetch, isFileCached, resolveVessaBookAssetInfo, cancelVessaDownloadByUrl, deleteBookCache, resolveVessaMediaUrl, prepareVessaDocument, probe };
`;

// The platform's API and identity provider on ports of their own, its content host on the one
// the file cache intercepts.
async function startPlatform() {
  const platform = await startPlatformProcess({ ports: { content: 4300 } });
  return { ...platform, contentRequests: () => platform.requests({ server: 'content' }) };
}

describe('the file cache in the program', () => {
  let home;
  let shell;
  let platform;
  const page = (body, ...args) => inPage(shell.driver, `const fc = window.__qmFileCache; ${body}`, ...args);

  before(async () => {
    const [code] = await Promise.all([bundleForPage(entry), (async () => (platform = await startPlatform()))()]);
    home = makeHome();
    shell = await startShell(home);
    await injectBundle(shell.driver, code);
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
    await platform?.stop();
  });

  test('a book opens with rising progress and is copied into the cache folder', async () => {
    const url = `${CONTENT}/throttle/40000/books/${BIG}`;
    const result = await page(`
      const seen = [];
      const starts = [];
      const response = await fc.handleVessaFetch(arguments[0], { headers: { accept: '*/*' }, onProgress: (p) => seen.push(p), onDownloadStart: (s) => starts.push(s) });
      const bytes = new Uint8Array(await response.arrayBuffer());
      return { seen, starts, size: bytes.length, head: String.fromCharCode(...bytes.slice(0, 5)), type: response.headers.get('content-type') };
    `, url);
    assert.ok(result.ok, JSON.stringify(result));
    const { seen, starts, size, head, type } = result.ok;
    assert.equal(size, BIG_SIZE);
    assert.equal(head, '%PDF-');
    assert.equal(type, 'application/pdf');
    assert.equal(starts.length, 1);
    assert.equal(starts[0].filename, BIG);
    assert.ok(seen.length > 5, `only ${seen.length} progress events`);
    for (let i = 1; i < seen.length; i += 1) assert.ok(seen[i] > seen[i - 1], `progress fell: ${seen}`);
    assert.equal(seen.at(-1), 100);
    const fetched = (await platform.contentRequests()).map((r) => `${r.method} ${r.path}`);
    assert.deepEqual(fetched, [`GET /throttle/40000/books/${BIG}`]);

    // The background copy lands shortly after the answer.
    const cached = await page(`
      for (let i = 0; i < 50; i += 1) {
        if (await fc.isFileCached(arguments[0])) return true;
        await new Promise((r) => setTimeout(r, 100));
      }
      return false;
    `, url);
    assert.deepEqual(cached, { ok: true });

    // The next request of the book is answered from disk through the file-system facility.
    await platform.clearLog();
    const again = await page(`
      const response = await fc.handleVessaFetch(arguments[0], { onDownloadStart: () => { throw new Error('downloaded again'); } });
      return (await response.arrayBuffer()).byteLength;
    `, url);
    assert.deepEqual(again, { ok: BIG_SIZE });
    assert.deepEqual(await platform.contentRequests(), []);
  });

  test('offline, the cached PDF opens from its asset URL in byte ranges without touching the content host', async () => {
    // The address the first test cached the book from.
    const url = `${CONTENT}/throttle/40000/books/${BIG}`;
    await platform.clearLog();
    const result = await page(`
      const prepared = await fc.prepareVessaDocument({ fileUrl: arguments[0] });
      const info = await fc.resolveVessaBookAssetInfo(arguments[0]);
      const ranged = await fetch(prepared.data, { headers: { Range: 'bytes=0-1023' } });
      const tail = await fetch(prepared.data, { headers: { Range: 'bytes=' + (info.size - 10) + '-' } });
      const first = new Uint8Array(await ranged.arrayBuffer());
      return { type: prepared.type, error: prepared.error ?? null, sameUrl: prepared.data === info.assetUrl, size: info.size,
        status: ranged.status, range: ranged.headers.get('content-range'), length: first.length,
        head: String.fromCharCode(...first.slice(0, 5)), tailStatus: tail.status, tailLength: (await tail.arrayBuffer()).byteLength };
    `, url);
    assert.ok(result.ok, JSON.stringify(result));
    assert.deepEqual(result.ok, {
      type: 'PDF', error: null, sameUrl: true, size: BIG_SIZE,
      status: 206, range: `bytes 0-1023/${BIG_SIZE}`, length: 1024, head: '%PDF-', tailStatus: 206, tailLength: 10,
    });
    assert.deepEqual(await platform.contentRequests(), []);
    // With the platform gone the book still opens from disk.
    await platform.stop();
    const offline = await page(`const p = await fc.prepareVessaDocument({ fileUrl: arguments[0] }); return { type: p.type, isUrl: typeof p.data === 'string' };`, url);
    assert.deepEqual(offline, { ok: { type: 'PDF', isUrl: true } });
    platform = await startPlatform();
  });

  test('media resolve to a disk URL that loads, and a missing file leaves its own URL', async () => {
    const tone = `${CONTENT}/media/tone.wav`;
    const missing = `${CONTENT}/status/404/gone.mp3`;
    const result = await page(`
      const url = await fc.resolveVessaMediaUrl(arguments[0], 'audio/wav');
      const response = await fetch(url);
      return { local: url.startsWith('http://127.0.0.1:'), status: response.status, size: (await response.arrayBuffer()).byteLength,
        missing: await fc.resolveVessaMediaUrl(arguments[1], 'audio/mpeg') };
    `, tone, missing);
    assert.deepEqual(result, { ok: { local: true, status: 200, size: 32044, missing } });
  });

  test('cancelling a running download by its URL makes it reject with "Canceled"', async () => {
    const url = `${CONTENT}/throttle/4000/books/${BIG}`;
    const result = await page(`
      // The first test left this book in the cache; a download needs it gone.
      await fc.deleteBookCache(arguments[0]);
      let started;
      const running = fc.handleVessaFetch(arguments[0], { onDownloadStart: (s) => (started = s), onProgress: () => {} }).then(() => 'finished', (e) => e.message);
      while (!started) await new Promise((r) => setTimeout(r, 20));
      await new Promise((r) => setTimeout(r, 500));
      await fc.cancelVessaDownloadByUrl(arguments[0]);
      const outcome = await running;
      await new Promise((r) => setTimeout(r, 300));
      return { outcome, cached: await fc.isFileCached(arguments[0]) };
    `, url);
    assert.deepEqual(result, { ok: { outcome: 'Canceled', cached: false } });
  });

  test('Back during a download cancels it, and the late "Canceled" changes nothing', async () => {
    const url = `${CONTENT}/throttle/4000/books/lighthouse-keeper.epub`;
    const result = await page(`
      await fc.deleteBookCache(arguments[0]);
      const probe = fc.probe;
      probe.api.prepareDocument(arguments[0]);
      for (let i = 0; i < 100 && !(probe.states.at(-1).progress > 0); i += 1) await new Promise((r) => setTimeout(r, 50));
      const during = probe.states.at(-1);
      probe.api.cancelPrepare();
      const countAfterCancel = probe.states.length;
      // The native loop answers "Canceled" before its next read; give it ample time.
      await new Promise((r) => setTimeout(r, 2000));
      const late = probe.states.slice(countAfterCancel);
      return { during, last: probe.states.at(-1), late, cached: await fc.isFileCached(arguments[0]) };
    `, url);
    assert.ok(result.ok, JSON.stringify(result));
    const { during, last, late, cached } = result.ok;
    assert.equal(during.loading, true);
    assert.ok(during.progress > 0 && during.progress < 100, `progress ${during.progress}`);
    assert.deepEqual({ loading: last.loading, error: last.error, data: last.data }, { loading: false, error: null, data: null });
    for (const state of late) assert.equal(state.error, null);
    assert.equal(cached, false, 'a cancelled book must not be copied into the cache');
  });

  // Last: the page takes the platform for unreachable after it.
  test('two books whose URLs end alike open as themselves, online and offline', async () => {
    // Two addresses whose last segment is the same cache name; the second is another book.
    const first = `${CONTENT}/books/${DEMO}`;
    const second = `${CONTENT}/as/${BIG}/books/${DEMO}`;
    const open = (url) => page(`
      const p = await fc.prepareVessaDocument({ fileUrl: arguments[0] });
      if (p.error) return { error: p.error.type };
      const bytes = typeof p.data === 'string' ? await (await fetch(p.data)).arrayBuffer() : p.data;
      return { fromDisk: typeof p.data === 'string', size: bytes.byteLength };
    `, url);
    const settled = (url) => page(`
      for (let i = 0; i < 50; i += 1) {
        if (await fc.isFileCached(arguments[0])) return true;
        await new Promise((r) => setTimeout(r, 100));
      }
      return false;
    `, url);
    const demoSize = (await open(first)).ok?.size;
    assert.ok(demoSize > 0 && demoSize !== BIG_SIZE, `the demo book opened with ${demoSize} bytes`);
    assert.deepEqual(await settled(first), { ok: true });
    assert.deepEqual(await open(first), { ok: { fromDisk: true, size: demoSize } });

    await platform.clearLog();
    assert.deepEqual(await page('return fc.isFileCached(arguments[0])', second), { ok: false }, "the first book's file is not the second's");
    assert.deepEqual(await open(second), { ok: { fromDisk: false, size: BIG_SIZE } });
    assert.deepEqual((await platform.contentRequests()).map((r) => r.path), [`/as/${BIG}/books/${DEMO}`]);
    assert.deepEqual(await settled(second), { ok: true });
    assert.deepEqual(await page('return fc.isFileCached(arguments[0])', first), { ok: false }, 'the second book took the name over');

    // Offline, the book on disk opens as itself and the other never opens as it.
    await platform.stop();
    try {
      assert.deepEqual(await open(second), { ok: { fromDisk: true, size: BIG_SIZE } });
      const other = await open(first);
      assert.ok(other.ok?.error, `the first book must not open from the second's file: ${JSON.stringify(other)}`);
    } finally {
      platform = await startPlatform();
    }
  });
});
