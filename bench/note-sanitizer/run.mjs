// The rich-note cleaner (`sanitizeAnnotationHtml`: per-tag attributes, the style table, the link
// rewrite, the frame hosts) on a 200 KB note of the older editor, beside DOMPurify with its own
// defaults on the same note in the same page, as the floor; in both engines the reader runs in
// (WebKitGTK inside the program, Chromium headless). The cleaner's answer for a note it has
// already cleaned is timed as well.
//
//   xvfb-run -a node bench/note-sanitizer/run.mjs [rounds]
//
// A program, not a test: it prints its measurements.
import { readFileSync } from 'node:fs';
import { bundleForPage } from '../../tests/shell/support/bundle.mjs';
import { inChromium, inProgram } from '../support/engines.mjs';

const rounds = Number(process.argv[2] ?? 20);
if (!Number.isInteger(rounds) || rounds < 1) {
  console.error('usage: xvfb-run -a node bench/note-sanitizer/run.mjs [rounds]   (rounds: a whole number, at least 1)');
  process.exit(2);
}

const bundle = await bundleForPage(readFileSync(new URL('./page.ts', import.meta.url), 'utf8').replace(/\.\.\/\.\.\//g, './'));

const inWebKit = () => inProgram(bundle, (driver) => driver.executeScript((count) => window.__noteSanitizerBench(count), rounds));
const inBrowser = () => inChromium(bundle, (page) => page.evaluate((count) => window.__noteSanitizerBench(count), rounds));

const ms = (value) => `${value.toFixed(1)} ms`;
for (const run of [inWebKit, inBrowser]) {
  const { engine, noteKiB, ours, floor, cachedUs } = await run();
  console.log(`\n${engine}: a ${noteKiB.toFixed(0)} KiB note of the older editor, ${rounds} rounds each`);
  console.log(`  note cleaner        median ${ms(ours.median)}, worst ${ms(ours.worst)}, ${ours.keptKiB.toFixed(0)} KiB kept`);
  console.log(`  DOMPurify defaults  median ${ms(floor.median)}, worst ${ms(floor.worst)}, ${floor.keptKiB.toFixed(0)} KiB kept`);
  console.log(`  ratio               ${(ours.median / floor.median).toFixed(2)}× the defaults`);
  console.log(`  an already-cleaned note answered again: ${cachedUs.toFixed(1)} µs`);
}
