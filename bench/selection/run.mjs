// Text selection and highlight speed in both engines the reader runs in: WebKitGTK (the program,
// driven through WebKitWebDriver) and Chromium (headless, Debian's).
//
//   xvfb-run -a node bench/selection/run.mjs [lookups] [zooms]
//
// 1. The character under a point in one 20,000-character text node: the reader's halving of the
//    node with range boxes, its box queries and time per lookup, beside the engine's own
//    caretRangeFromPoint.
// 2. A PDF page's highlight layer with 500 highlights redrawn after a zoom, beside the same
//    layer with none.
// A program, not a test: it prints its measurements.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { makeHome, startShell, waitForPage } from '../../tests/shell/harness.mjs';
import { bundleForPage } from '../../tests/shell/support/bundle.mjs';

const lookups = Number(process.argv[2] ?? 2000);
const zooms = Number(process.argv[3] ?? 40);
if (!(lookups > 0) || !(zooms > 0)) {
  console.error('usage: xvfb-run -a node bench/selection/run.mjs [lookups] [zooms]');
  process.exit(2);
}

const bundle = await bundleForPage(readFileSync(new URL('./page.ts', import.meta.url), 'utf8').replace(/\.\.\/\.\.\//g, './'));
const script = (lookupCount, zoomCount) => `
  const done = arguments[arguments.length - 1];
  (async () => {
    const bench = window.__selectionBench;
    const lookup = bench.lookup(${lookupCount});
    const empty = await bench.redraw(0, ${zoomCount});
    const full = await bench.redraw(500, ${zoomCount});
    return { lookup, empty, full };
  })().then(done, (e) => done({ error: String(e) }));`;

async function inChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.setContent('<!doctype html><html><body style="margin:0"></body></html>');
    await page.addScriptTag({ content: bundle });
    const version = browser.version();
    const result = await page.evaluate(
      async ([lookupCount, zoomCount]) => {
        const bench = window.__selectionBench;
        return { lookup: bench.lookup(lookupCount), empty: await bench.redraw(0, zoomCount), full: await bench.redraw(500, zoomCount) };
      },
      [lookups, zooms],
    );
    return { engine: `Chromium ${version}`, ...result };
  } finally {
    await browser.close();
  }
}

async function inWebKit() {
  const home = makeHome();
  const shell = await startShell(home);
  try {
    await waitForPage(shell.driver);
    await shell.driver.manage().setTimeouts({ script: 300_000 });
    await shell.driver.executeScript(bundle);
    const agent = await shell.driver.executeScript('return navigator.userAgent');
    const result = await shell.driver.executeAsyncScript(script(lookups, zooms));
    if (result.error) throw new Error(result.error);
    return { engine: `WebKitGTK (${agent.match(/AppleWebKit\/[\d.]+/)?.[0] ?? agent})`, ...result };
  } finally {
    await shell.stop();
    home.remove();
  }
}

const fixed = (n, digits = 1) => (n === null || n === undefined ? '–' : n.toFixed(digits));
for (const run of [inWebKit, inChromium]) {
  const { engine, lookup, empty, full } = await run();
  console.log(`\n${engine}`);
  console.log(`  character under a point, ${lookup.count} points in a ${lookup.length}-character node (${lookup.lines} lines):`);
  console.log(
    `    halving with range boxes: ${fixed(lookup.halving.usPerLookup)} µs, ${fixed(lookup.halving.queriesPerLookup)} box queries per lookup, ${lookup.halving.found} of ${lookup.count} found`,
  );
  console.log(
    lookup.caret
      ? `    caretRangeFromPoint:      ${fixed(lookup.caret.usPerLookup)} µs per lookup, ${lookup.caret.agreed} of ${lookup.count} on the same character`
      : '    caretRangeFromPoint:      not offered',
  );
  console.log(`  highlight layer redrawn after a zoom to the next frame, median (max) of ${full.runs}:`);
  console.log(`    500 highlights: ${fixed(full.medianMs)} ms (${fixed(full.maxMs)} ms)`);
  console.log(`    none:           ${fixed(empty.medianMs)} ms (${fixed(empty.maxMs)} ms)`);
}
