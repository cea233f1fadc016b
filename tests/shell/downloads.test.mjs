// End-to-end tests of the two native download commands, called from the real page of the program
// through the bridge, against the local platform's content host: the raw-byte answer, the
// progress events, cancelling, and the files that land in the cache folder.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome, startShell, inPage, waitForPage } from './harness.mjs';
import { startContentHost, servedBytes, sha256, eventually } from './downloads-helpers.mjs';

// Helpers defined in the page before each test body: `call` answers {ok} or {rejected: text}, so
// that a rejection's exact text can be compared; `listenProgress` collects "download-progress".
const PRELUDE = `
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const newId = () => Date.now() + '-' + Math.random();
  const call = (cmd, args) => __VESSA__.core.invoke(cmd, args).then(
    (ok) => ({ ok }), (e) => ({ rejected: typeof e === 'string' ? e : (e && e.message) ?? String(e) }));
  const hex = async (buffer) => Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', buffer)),
    (b) => b.toString(16).padStart(2, '0')).join('');
  const listenProgress = async () => {
    const events = [];
    const stop = await __VESSA__.event.listen('download-progress', (e) => events.push({ keys: Object.keys(e.payload), ...e.payload }));
    return { events, stop };
  };
`;

describe('the download commands from the page', () => {
  let home;
  let shell;
  let platform;
  let cacheFolder;
  const page = (body, ...args) => inPage(shell.driver, `${PRELUDE} ${body}`, ...args);

  before(async () => {
    platform = await startContentHost();
    home = makeHome();
    // The framework's data folder for the program's identifier, and the cache folder inside it.
    cacheFolder = join(home.env.XDG_DATA_HOME, 'com.Quillmere.qm', 'quillmere');
    shell = await startShell(home);
    await waitForPage(shell.driver);
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
    await platform?.stop();
  });

  test('a book arrives intact as an ArrayBuffer with one progress event per whole percent, then lands in the cache folder', async () => {
    const served = await servedBytes(`${platform.content}/books/demo-reader.pdf`);
    // Paced so that the body arrives in many small reads and the percentages have room to rise.
    const url = `${platform.content}/throttle/4000/books/demo-reader.pdf`;
    const result = await page(`
      const progress = await listenProgress();
      try {
        const answer = await call('download_file_to_memory', { id: newId(), url: args[0], filename: 'demo-reader.pdf', headers: { accept: '*/*' } });
        if (answer.rejected) return answer;
        // Events travel separately from the answer; the last may trail it slightly.
        for (let i = 0; i < 100 && progress.events.at(-1)?.percentage !== 100; i += 1) await sleep(20);
        const bytes = answer.ok;
        return { isArrayBuffer: bytes instanceof ArrayBuffer, size: bytes.byteLength, digest: await hex(bytes), events: progress.events };
      } finally {
        progress.stop();
      }
    `, url);
    assert.ok(result.ok && !result.ok.rejected, JSON.stringify(result));
    const { isArrayBuffer, size, digest, events } = result.ok;
    assert.equal(isArrayBuffer, true, 'the answer is raw bytes, not JSON');
    assert.equal(size, served.length);
    assert.equal(digest, sha256(served));

    assert.ok(events.length >= 2, `only ${events.length} progress events`);
    for (const event of events) {
      // Exactly these three members: the payload names no download id.
      assert.deepEqual([...event.keys].sort(), ['bytes_received', 'percentage', 'total_bytes']);
      assert.equal(event.total_bytes, served.length);
      assert.ok(Math.abs(event.percentage - (event.bytes_received / served.length) * 100) < 1e-9, JSON.stringify(event));
    }
    for (let i = 1; i < events.length; i += 1) {
      assert.ok(events[i].bytes_received > events[i - 1].bytes_received, `bytes fell: ${JSON.stringify(events)}`);
      assert.ok(Math.trunc(events[i].percentage) > Math.trunc(events[i - 1].percentage), `two events in one whole percent: ${JSON.stringify(events)}`);
    }
    assert.equal(events.at(-1).percentage, 100);
    assert.equal(events.at(-1).bytes_received, served.length);

    // The background copy follows the answer; the folder then holds that file alone, whole, and
    // the record of the URL it was made from.
    const cached = join(cacheFolder, 'demo-reader.pdf');
    const source = join(cacheFolder, '.sources', 'demo-reader.pdf');
    const landed = await eventually(() => existsSync(source) && readFileSync(cached).length === served.length);
    assert.ok(landed, `no complete copy at ${cached}`);
    assert.equal(sha256(readFileSync(cached)), sha256(served));
    assert.equal(readFileSync(source, 'utf8'), url);
    assert.deepEqual(readdirSync(cacheFolder).sort(), ['.sources', 'demo-reader.pdf']);
  });

  test('cancel_download during a paced download rejects it with "Canceled" before the body ends, and nothing is cached', async () => {
    // 84 KB at 8000 bytes a second: about ten seconds if the cancel were not honoured.
    const url = `${platform.content}/throttle/8000/books/numbered-400.pdf`;
    const result = await page(`
      const progress = await listenProgress();
      try {
        const id = newId();
        const running = call('download_file_to_memory', { id, url: args[0], filename: 'numbered-400.pdf', headers: null });
        for (let i = 0; i < 250 && progress.events.length === 0; i += 1) await sleep(20);
        const eventsAtCancel = progress.events.length;
        const cancelled = await call('cancel_download', { id });
        const cancelledAt = Date.now();
        const outcome = await running;
        const afterMs = Date.now() - cancelledAt;
        const last = progress.events.at(-1) ?? null;
        const atAnswer = progress.events.length;
        // Events reach the page in the order they were sent: once a download started after the
        // cancel has answered, a progress event that the cancelled one sent late would be here.
        const marker = await call('download_file_to_memory', { id: newId(), url: args[1], filename: 'marker.pdf', headers: null });
        const late = progress.events.slice(atAnswer).filter((event) => event.total_bytes === last?.total_bytes).length;
        return { eventsAtCancel, cancelled, outcome, afterMs, last, eventsLater: atAnswer + late, marker: marker.ok ? 'ok' : marker };
      } finally {
        progress.stop();
      }
    `, url, `${platform.content}/books/demo-reader.pdf`);
    assert.ok(result.ok, JSON.stringify(result));
    const { eventsAtCancel, cancelled, outcome, afterMs, last, eventsLater, marker } = result.ok;
    assert.equal(marker, 'ok');
    assert.ok(eventsAtCancel > 0, 'the download was running when it was cancelled');
    assert.deepEqual(cancelled, { ok: null });
    assert.deepEqual(outcome, { rejected: 'Canceled' });
    // The loop stops before its next read; a paced chunk arrives every 100 ms.
    assert.ok(afterMs < 2000, `the rejection took ${afterMs} ms`);
    assert.ok(last.percentage < 100, `the body ran to its end: ${JSON.stringify(last)}`);
    assert.ok(eventsLater - eventsAtCancel <= 1, `progress went on after the cancel: ${eventsLater - eventsAtCancel} more events`);
    assert.equal(existsSync(join(cacheFolder, 'numbered-400.pdf')), false, 'a cancelled book is not copied into the cache');
  });

  test('download_file writes the media file into the cache folder and answers its path, with an event per chunk', async () => {
    const served = await servedBytes(`${platform.content}/media/tone.wav`);
    const result = await page(`
      const progress = await listenProgress();
      try {
        const answer = await call('download_file', { id: newId(), url: args[0], filename: 'tone.wav', headers: { accept: '*/*' } });
        for (let i = 0; i < 100 && progress.events.at(-1)?.percentage !== 100; i += 1) await sleep(20);
        return { answer, keys: answer.ok ? Object.keys(answer.ok) : null, events: progress.events };
      } finally {
        progress.stop();
      }
    `, `${platform.content}/media/tone.wav`);
    assert.ok(result.ok, JSON.stringify(result));
    const { answer, keys, events } = result.ok;
    const path = join(cacheFolder, 'tone.wav');
    assert.deepEqual(answer, { ok: { success: true, file_path: path, error: null } });
    assert.deepEqual(keys, ['success', 'file_path', 'error']);
    assert.equal(sha256(readFileSync(path)), sha256(served));
    assert.equal(readFileSync(join(cacheFolder, '.sources', 'tone.wav'), 'utf8'), `${platform.content}/media/tone.wav`);
    // Reads are at most 8192 bytes and every one of them is reported.
    assert.ok(events.length >= Math.ceil(served.length / 8192), `${events.length} events for ${served.length} bytes`);
    assert.equal(events.at(-1).bytes_received, served.length);
    assert.equal(events.at(-1).percentage, 100);
    assert.ok(!readdirSync(cacheFolder).some((name) => name !== 'tone.wav' && name.includes('tone.wav')), 'no temporary file is left');
  });

  test('a traversal file name and a refused status come back as failures with their reasons, and nothing is written outside the cache folder', async () => {
    const result = await page(`
      const media = await call('download_file', { id: newId(), url: args[0] + '/media/tone.wav', filename: '../escape.wav', headers: null });
      const book = await call('download_file_to_memory', { id: newId(), url: args[0] + '/books/demo-reader.pdf', filename: '../escape.pdf', headers: null });
      const rooted = await call('download_file_to_memory', { id: newId(), url: args[0] + '/books/demo-reader.pdf', filename: '/tmp/escape.pdf', headers: null });
      const missing = await call('download_file_to_memory', { id: newId(), url: args[0] + '/status/404/missing.pdf', filename: 'missing.pdf', headers: null });
      const empty = await call('download_file', { id: newId(), url: args[0] + '/status/204/empty.wav', filename: 'empty.wav', headers: null });
      // A good download after the refused ones: its background copy in the cache is the marker
      // that the refused ones' copies would have been written by now.
      const after = await call('download_file_to_memory', { id: newId(), url: args[0] + '/books/demo-reader.pdf', filename: 'after.pdf', headers: null });
      return { media, book, rooted, missing, empty, after: after.ok ? after.ok.byteLength : after };
    `, platform.content);
    assert.ok(result.ok, JSON.stringify(result));
    const { media, book, rooted, missing, empty } = result.ok;
    const traversal = 'Invalid filename: potential path traversal detected';
    assert.deepEqual(media, { ok: { success: false, file_path: null, error: traversal } });
    assert.deepEqual(book, { rejected: traversal });
    assert.deepEqual(rooted, { rejected: traversal });
    assert.match(missing.rejected ?? '', /^Failed to send request: /);
    assert.deepEqual(empty, { ok: { success: false, file_path: null, error: 'HTTP error: 204' } });

    assert.ok(result.ok.after > 0, JSON.stringify(result.ok.after));
    assert.ok(await eventually(() => readdirSync(cacheFolder).includes('after.pdf')), 'the marker download was never copied to the cache');
    const dataFolder = join(home.env.XDG_DATA_HOME, 'com.Quillmere.qm');
    assert.equal(existsSync(join(dataFolder, 'escape.wav')), false);
    assert.equal(existsSync(join(dataFolder, 'escape.pdf')), false);
    for (const name of ['escape.wav', 'escape.pdf', 'missing.pdf', 'empty.wav']) {
      assert.ok(!readdirSync(cacheFolder).some((entry) => entry.includes(name)), `${name} was written: ${readdirSync(cacheFolder)}`);
    }
  });
});
