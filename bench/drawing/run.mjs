// Drawing mode's costs in Chromium, each beside its floor in the same run and the same browser:
//
// 1. Ink latency: pen samples sent through the browser's input domain at 240 Hz, timed from each
//    sample to the end of the frame painted after it, in the pen layer's test page (the drawing
//    session on the application store, the live stroke painted once a frame, each stroke saved
//    as a drawing) beside a bare page that strokes a canvas in its move handler.
// 2. A page of 300 drawings (3,000 strokes, 150,000 points): a stroke committed, an eraser move
//    across a row of drawings, and the item layer's canvas pixels and the script heap at zoom 1,
//    2 and 4, beside the same page with no drawing on it.
//
//   node --import tsx bench/drawing/run.mjs [samples]
//
// A program, not a test: it prints its measurements and fails only when a page never shows.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildPages, launchChromium, startSiteServer } from '../support/viewer-pages.mjs';

const samples = Number(process.argv[2] ?? 2000);
if (!Number.isInteger(samples) || samples < 100) {
  console.error('usage: node --import tsx bench/drawing/run.mjs [samples]   (samples: a whole number, at least 100)');
  process.exit(2);
}
const SAMPLE_HZ = 240;
const SAMPLES_PER_STROKE = 100;
const DRAWINGS = 300;
const COMMITS = 30;
const ERASER_STEPS = 60;
const ZOOMS = [1, 2, 4];

const quantiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), n: values.length };
};
const ms = (value) => `${value.toFixed(1)} ms`;
const both = (q) => `median ${ms(q.median)}, 95th percentile ${ms(q.p95)}`;
const mpx = (pixels) => `${(pixels / 1e6).toFixed(2)} Mpx`;
const mib = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;

/** In the page: every pen sample's time (coalesced ones too) to the end of the next painted frame. */
function measureInk() {
  window.__ink = [];
  window.addEventListener(
    'pointermove',
    (event) => {
      if (event.pointerType !== 'pen' || event.buttons === 0) return;
      const stamps = (event.getCoalescedEvents?.() ?? []).map((sample) => sample.timeStamp);
      if (stamps.length === 0) stamps.push(event.timeStamp);
      // The frame's callbacks run before it is painted; a task queued from them runs after.
      requestAnimationFrame(() =>
        setTimeout(() => {
          const now = performance.now();
          for (const stamp of stamps) window.__ink.push(now - stamp);
        }, 0),
      );
    },
    true,
  );
}

/** The floor: a canvas the size of the pen page's page, stroked in the move handler itself. */
const BARE_PAGE = `<!doctype html><body style="margin:0;background:#e2e8f0">
<canvas id="c" width="600" height="780" style="display:block;margin:16px auto;background:white;touch-action:none"></canvas>
<script>
  const canvas = document.getElementById('c');
  const context = canvas.getContext('2d');
  context.lineCap = context.lineJoin = 'round';
  context.lineWidth = 6;
  canvas.addEventListener('pointerdown', (e) => { canvas.setPointerCapture(e.pointerId); context.beginPath(); context.moveTo(e.offsetX, e.offsetY); });
  canvas.addEventListener('pointermove', (e) => {
    if (e.buttons === 0) return;
    for (const s of e.getCoalescedEvents?.() ?? [e]) context.lineTo(s.offsetX, s.offsetY);
    context.stroke();
  });
</script></body>`;

/** Pen strokes over `box` through the input domain, one sample every 1/240 s, as a pen reports. */
async function penStrokes(cdp, box, count) {
  const period = 1000 / SAMPLE_HZ;
  const strokes = Math.ceil(count / SAMPLES_PER_STROKE);
  const pen = { pointerType: 'pen', button: 'left' };
  for (let s = 0; s < strokes; s++) {
    const row = box.y + box.height * (0.1 + (0.8 * s) / strokes);
    const point = (i) => ({ x: box.x + box.width * (0.1 + (0.8 * i) / SAMPLES_PER_STROKE), y: row + Math.sin(i / 6) * 12 });
    await cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...point(0), ...pen, buttons: 1, clickCount: 1 });
    const start = performance.now();
    for (let i = 1; i <= SAMPLES_PER_STROKE && s * SAMPLES_PER_STROKE + i <= count; i++) {
      const due = start + i * period;
      while (performance.now() < due) await new Promise((r) => setImmediate(r));
      await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...point(i), ...pen, buttons: 1 });
    }
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...point(SAMPLES_PER_STROKE), ...pen, buttons: 0, clickCount: 1 });
    // A pause between strokes, as between letters.
    await new Promise((r) => setTimeout(r, 120));
  }
}

async function inkLatency(browser, origin) {
  const results = {};
  for (const [name, open] of [
    ['pen layer', (page) => page.goto(`${origin}/tests/e2e/pages/pen/index.html`)],
    ['bare canvas', (page) => page.setContent(BARE_PAGE)],
  ]) {
    const page = await browser.newPage({ viewport: { width: 800, height: 900 } });
    await open(page);
    let target = '#c';
    if (name === 'pen layer') {
      await page.waitForFunction(() => !!window.__pen);
      await page.evaluate(() => window.__pen.session().setTool('Pen'));
      target = '[data-pen-page="1"]';
    }
    await page.locator(target).waitFor({ timeout: 30_000 });
    const box = await page.locator(target).boundingBox();
    await page.evaluate(measureInk);
    const cdp = await page.context().newCDPSession(page);
    await penStrokes(cdp, box, samples);
    // Past the saves' quiet second, so that the last stroke is sent too.
    await page.waitForTimeout(1500);
    results[name] = quantiles(await page.evaluate(() => window.__ink));
    if (name === 'pen layer') results.saved = await page.evaluate(() => window.__pen.saves.filter((save) => save.method === 'POST').length);
    await page.close();
  }
  return results;
}

/** In the page: the committed strokes' and eraser steps' times, each to the call's end and to the next painted frame. */
async function editTimes({ commits, eraserSteps }) {
  const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  const session = () => window.__drawings.session();
  const out = { commitCall: [], commitFrame: [], eraseCall: [], eraseFrame: [], erased: 0 };
  for (let i = 0; i < commits; i++) {
    // A tool change ends the run, so each stroke makes a drawing of its own.
    session().setTool('Pen');
    await frame();
    const points = Array.from({ length: 50 }, (_, p) => ({ x: 20 + p * 2 + (i % 3) * 150, y: 700 + Math.floor(i / 3) * 8 + Math.sin(p / 3) * 3 }));
    const start = performance.now();
    session().commitStroke(1, points, Date.now());
    out.commitCall.push(performance.now() - start);
    await frame();
    out.commitFrame.push(performance.now() - start);
  }
  session().setTool('Eraser');
  await frame();
  session().beginErase();
  // Across the second row of drawings, 10 px of eraser at zoom 1.
  for (let i = 0; i < eraserSteps; i++) {
    const start = performance.now();
    if (session().eraseAt(1, { x: 8 + i * 10, y: 80 }, 7.5)) out.erased++;
    out.eraseCall.push(performance.now() - start);
    await frame();
    out.eraseFrame.push(performance.now() - start);
  }
  session().endErase();
  session().setTool('Select');
  await frame();
  return out;
}

/** In the page: the backing pixels of the page's item canvases (not the pen's live one). */
function itemCanvasPixels() {
  let pixels = 0;
  for (const canvas of document.querySelectorAll('[data-pagenumber="1"] canvas')) if (!canvas.closest('[data-pen-page]')) pixels += canvas.width * canvas.height;
  return pixels;
}

async function pageOfDrawings(browser, origin, count) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  await page.goto(`${origin}/bench/drawing/drawings/index.html?drawings=${count}`);
  await page.waitForFunction(() => !!window.__drawings);
  await page.waitForFunction((n) => document.querySelectorAll('[data-pagenumber="1"] [data-annotation-id]').length >= n, count, { timeout: 60_000 });
  const cdp = await page.context().newCDPSession(page);
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize;
  };
  const edits = await page.evaluate(editTimes, { commits: COMMITS, eraserSteps: ERASER_STEPS });
  const zooms = [];
  for (const zoom of ZOOMS) {
    await page.evaluate((z) => window.__drawings.setZoom(z), zoom);
    // Every item canvas is resized once the layer has laid itself out at the new zoom.
    await page.waitForTimeout(1500);
    zooms.push({ zoom, pixels: await page.evaluate(itemCanvasPixels), heap: await heap() });
  }
  await page.close();
  return { edits, zooms };
}

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const outDir = mkdtempSync(join(tmpdir(), 'qm-drawing-bench-'));
let browser;
let server;
let failed = false;
try {
  await buildPages(here('./vite.config.ts'), outDir);
  server = await startSiteServer(outDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium();

  const ink = await inkLatency(browser, origin);
  console.log(`Ink latency, ${samples} pen samples at ${SAMPLE_HZ} Hz in strokes of ${SAMPLES_PER_STROKE}, sample to the end of its painted frame:`);
  console.log(`  the pen layer (the strokes saved as ${ink.saved} drawing${ink.saved === 1 ? '' : 's'}): ${both(ink['pen layer'])} (${ink['pen layer'].n} samples)`);
  console.log(`  a bare canvas stroked in its move handler: ${both(ink['bare canvas'])} (${ink['bare canvas'].n} samples)`);

  const full = await pageOfDrawings(browser, origin, DRAWINGS);
  const empty = await pageOfDrawings(browser, origin, 0);
  console.log(`\nA page of ${DRAWINGS} drawings (${DRAWINGS * 10} strokes, ${DRAWINGS * 500} points) beside the same page with none:`);
  for (const [label, call, frame] of [
    [`commitStroke (${COMMITS} strokes)`, 'commitCall', 'commitFrame'],
    [`eraser move (${ERASER_STEPS} steps)`, 'eraseCall', 'eraseFrame'],
  ]) {
    console.log(`  ${label}, the call: ${both(quantiles(full.edits[call]))} | empty page: ${both(quantiles(empty.edits[call]))}`);
    console.log(`  ${label}, to the painted frame: ${both(quantiles(full.edits[frame]))} | empty page: ${both(quantiles(empty.edits[frame]))}`);
  }
  console.log(`  eraser steps that cut ink: ${full.edits.erased} of ${ERASER_STEPS} (empty page: ${empty.edits.erased})`);
  for (const [i, { zoom, pixels, heap }] of full.zooms.entries()) {
    const none = empty.zooms[i];
    console.log(`  zoom ${zoom}: item canvases ${mpx(pixels)}, script heap ${mib(heap)} | empty page: ${mpx(none.pixels)}, ${mib(none.heap)}`);
  }
} catch (error) {
  failed = true;
  console.error(error);
} finally {
  await browser?.close();
  server?.close();
  rmSync(outDir, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
