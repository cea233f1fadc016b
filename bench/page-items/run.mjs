// A page of 300 items of every kind (shapes, pen lines, text boxes, pictures, clips, rich notes)
// drawn by the item layer, beside the same page with no items as the floor, in both engines the
// reader runs in (WebKitGTK inside the program, Chromium headless): the time to show the page, to
// commit and to settle a zoom from 1 to 2, the canvas pixels the pen lines hold, the elements, and
// (Chromium only, which has a heap reading) the script heap.
//
//   xvfb-run -a node bench/page-items/run.mjs [rounds] [webkit|chromium] [--no-clips]
//
// A program, not a test: it prints its measurements.
import { readdirSync, readFileSync } from 'node:fs';
import { repo } from '../../tests/shell/harness.mjs';
import { bundleForPage } from '../../tests/shell/support/bundle.mjs';
import { importTypeScript } from '../../tests/shell/support/typescript.mjs';
import { inChromium, inProgram } from '../support/engines.mjs';

const args = process.argv.slice(2);
const rounds = Number(args.find((arg) => /^\d+$/.test(arg)) ?? 10);
const only = args.find((arg) => arg === 'webkit' || arg === 'chromium');
// Without the clips, to tell their players' cost from the rest.
const noClips = args.includes('--no-clips');
if (!Number.isInteger(rounds) || rounds < 1 || args.some((arg) => !/^\d+$/.test(arg) && arg !== only && arg !== '--no-clips')) {
  console.error('usage: xvfb-run -a node bench/page-items/run.mjs [rounds] [webkit|chromium] [--no-clips]');
  process.exit(2);
}

// The local platform's page items of every kind; clips point at a port where nothing answers.
const { pageItems } = await importTypeScript('tests/platform/src/seed/pageItems.ts');
const kinds = pageItems({ contentOrigin: 'http://127.0.0.1:9', studentId: 's', teacherId: 't', classmateId: 'c', bookId: 'b', cloudId: 'k', created: new Date(0).toISOString() }).filter(
  (item) => !noClips || item.type !== 'Media',
);

const bundle = await bundleForPage(readFileSync(new URL('./page.ts', import.meta.url), 'utf8').replace(/\.\.\/\.\.\//g, './'));
// The client's own style sheets, so that the items are laid out as in the reader.
const assets = `${repo}/dist/apps/reader-wrapper/assets`;
const css = readdirSync(assets)
  .filter((name) => name.endsWith('.css'))
  .map((name) => readFileSync(`${assets}/${name}`, 'utf8'))
  .join('\n');
const setUp = `(() => { const style = document.createElement('style'); style.textContent = ${JSON.stringify(css)}; document.head.append(style); })();\n${bundle}`;

const inWebKit = () =>
  inProgram(setUp, (driver) => driver.executeAsyncScript((count, given, done) => window.__pageItemsBench(count, given).then(done), rounds, kinds));
const inBrowser = () =>
  inChromium(setUp, (page) => page.evaluate(([count, given]) => window.__pageItemsBench(count, given), [rounds, kinds]), {
    // A heap reading, collected first.
    args: ['--enable-precise-memory-info', '--js-flags=--expose-gc'],
    viewport: { width: 1800, height: 2400 },
  });

const ms = (value) => `${value.toFixed(1)} ms`;
const engines = { webkit: inWebKit, chromium: inBrowser };
for (const [, run] of Object.entries(engines).filter(([name]) => !only || name === only)) {
  const { engine, windowSize, count, kinds, items, empty } = await run();
  console.log(`\n${engine}, window ${windowSize.join(' × ')}: ${count} items (${kinds.join(', ')}) against the same page empty, median of ${rounds} rounds`);
  const row = (label, key, format) => console.log(`  ${label.padEnd(24)} ${format(items[key]).padStart(12)}   empty ${format(empty[key]).padStart(10)}`);
  row('show the page', 'mountMs', ms);
  row('zoom 1→2, committed', 'zoomCommitMs', ms);
  row('zoom 1→2, settled', 'zoomSettleMs', ms);
  row('canvas pixels at 1', 'canvasMpxAt1', (v) => `${v.toFixed(2)} Mpx`);
  row('canvas pixels at 2', 'canvasMpxAt2', (v) => `${v.toFixed(2)} Mpx`);
  row('elements', 'elements', (v) => `${v}`);
  // The empty page has no clips to wait for.
  console.log(`  ${'clip players made'.padEnd(24)} ${`${items.players}`.padStart(12)}   in ${ms(items.playersMs)} from the render`);
  if (items.heapMiB != null) row('script heap added', 'heapMiB', (v) => `${v.toFixed(1)} MiB`);
}
