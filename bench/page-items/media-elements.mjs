// What one media element costs the program's web view, by kind: a number of <video> or <audio>
// elements of one kind are made at once in a page of the real program, and timed: making them
// (until their layout is done), the page thread's stalls over the next 8 seconds, how many loaded
// their metadata, and a resize of them all (as a zoom does). The clips with an address come from
// a loopback server of this program, or from a port where nothing answers.
//
//   xvfb-run -a node bench/page-items/media-elements.mjs [count] [kind,kind,…]
//
// Kinds: "div" (the floor), "video", "video-controls", "audio-controls", "dead-src" (an address
// where nothing answers), "real-src" (a clip served over loopback), each with "-none",
// "-metadata" or "-auto" for its preload and "-controls" for the web view's controls.
// A program, not a test: it prints its measurements.
import http from 'node:http';
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';
import { inProgram } from '../support/engines.mjs';

const args = process.argv.slice(2);
const count = Number(args.find((arg) => /^\d+$/.test(arg)) ?? 20);
const kinds = (
  args.find((arg) => !/^\d+$/.test(arg)) ??
  'div,video,video-controls,audio-controls,dead-src,dead-src-none,dead-src-none-controls,real-src-none,real-src-metadata,real-src-metadata-controls,real-src-auto-controls'
).split(',');

// The platform's wide test clip, with byte ranges as a media element asks for them.
const { buildWebmClip } = await importTypeScript('tests/platform/src/fixtures/webm.ts');
const clip = Buffer.from(await buildWebmClip(320, 180));
const server = http.createServer((request, response) => {
  const range = request.headers.range?.match(/bytes=(\d+)-(\d*)/);
  const start = range ? Number(range[1]) : 0;
  const end = range?.[2] ? Number(range[2]) : clip.length - 1;
  response.writeHead(range ? 206 : 200, {
    'content-type': 'video/webm',
    'content-length': end - start + 1,
    'accept-ranges': 'bytes',
    ...(range ? { 'content-range': `bytes ${start}-${end}/${clip.length}` } : {}),
  });
  response.end(clip.subarray(start, end + 1));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const clipOrigin = `http://127.0.0.1:${server.address().port}`;

// The page's half: makes `n` elements of a kind in view, and measures them.
const page = `window.__mediaElements = async (kind, n, clipOrigin) => {
  const host = document.createElement('div');
  host.style.cssText = 'position: fixed; left: 0; top: 0; width: 800px; height: 600px; z-index: 2147483647; display: flex; flex-wrap: wrap; background: white';
  document.body.append(host);
  const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frames = (left) => new Promise((resolve) => { const step = (k) => (k === 0 ? resolve() : requestAnimationFrame(() => step(k - 1))); step(left); });
  // The page thread's stalls: the time beyond 10 ms that a 10 ms timer waited, where over 40 ms.
  const stalls = async (from, until) => {
    let stalled = 0;
    let last = performance.now();
    while (performance.now() - from < until) {
      await wait(10);
      const now = performance.now();
      if (now - last > 40) stalled += now - last - 10;
      last = now;
    }
    return stalled;
  };
  await wait(300);
  const started = performance.now();
  const elements = [];
  for (let i = 0; i < n; i++) {
    const element = document.createElement(kind.startsWith('audio') ? 'audio' : kind === 'div' ? 'div' : 'video');
    element.style.cssText = 'display: block; width: 160px; height: 90px';
    if (kind.includes('-controls')) element.controls = true;
    const preload = kind.match(/-(none|metadata|auto)/)?.[1];
    if (preload) element.preload = preload;
    if (kind.startsWith('dead-src')) element.src = 'http://127.0.0.1:9/clip-' + i + '.webm';
    if (kind.startsWith('real-src')) element.src = clipOrigin + '/clip-' + i + '.webm';
    host.append(element);
    elements.push(element);
  }
  host.getBoundingClientRect();
  const makeMs = performance.now() - started;
  await frames(2);
  const shownMs = performance.now() - started;
  const stalledMs = await stalls(started, 8000);
  const resizeStarted = performance.now();
  for (const element of elements) Object.assign(element.style, { width: '320px', height: '180px' });
  host.getBoundingClientRect();
  await frames(2);
  const resizeMs = performance.now() - resizeStarted;
  const resizeStalledMs = await stalls(resizeStarted, 3000);
  const loaded = elements.filter((element) => element.readyState >= 1).length;
  const failed = elements.filter((element) => element.error).length;
  host.remove();
  await wait(1000);
  return { makeMs, shownMs, stalledMs, loaded, failed, resizeMs, resizeStalledMs };
};`;

const ms = (value) => `${Math.round(value)} ms`.padStart(9);
try {
  const { engine } = await inProgram(page, async (driver) => {
    console.log(`${count} elements of each kind; made = until laid out, shown = two frames later, stalls over 8 s, resize = both sizes doubled`);
    console.log(`${'kind'.padEnd(28)}     made    shown   stalls   loaded  failed   resize  stalls`);
    for (const kind of kinds) {
      const r = await driver.executeAsyncScript((kind, n, origin, done) => window.__mediaElements(kind, n, origin).then(done), kind, count, clipOrigin);
      console.log(`${kind.padEnd(28)} ${ms(r.makeMs)}${ms(r.shownMs)}${ms(r.stalledMs)}${String(r.loaded).padStart(9)}${String(r.failed).padStart(8)}${ms(r.resizeMs)}${ms(r.resizeStalledMs)}`);
    }
    return {};
  });
  console.log(engine);
} finally {
  server.close();
}
