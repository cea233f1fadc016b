// The rich-note cleaner (`sanitizeAnnotationHtml`: per-tag attributes, the style table, the link
// rewrite, the frame hosts) on a 200 KB note of the older editor, beside DOMPurify with its own
// defaults on the same note in the same page, as the floor; in both engines the reader runs in
// (WebKitGTK inside the program, Chromium headless). The cleaner's answer for a note it has
// already cleaned is timed as well.
//
//   xvfb-run -a node bench/note-sanitizer/run.mjs [rounds]
//
// A program, not a test: it prints its measurements.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { makeHome, startShell, waitForPage } from '../../tests/shell/harness.mjs';
import { bundleForPage } from '../../tests/shell/support/bundle.mjs';

const rounds = Number(process.argv[2] ?? 20);
if (!Number.isInteger(rounds) || rounds < 1) {
  console.error('usage: xvfb-run -a node bench/note-sanitizer/run.mjs [rounds]   (rounds: a whole number, at least 1)');
  process.exit(2);
}

const bundle = await bundleForPage(readFileSync(new URL('./page.ts', import.meta.url), 'utf8').replace(/\.\.\/\.\.\//g, './'));

async function inChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });
  try {
    const page = await browser.newPage();
    await page.setContent('<!doctype html><html><body></body></html>');
    await page.addScriptTag({ content: bundle });
    const result = await page.evaluate((count) => window.__noteSanitizerBench(count), rounds);
    return { engine: `Chromium ${browser.version()}`, ...result };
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
    const result = await shell.driver.executeScript((count) => window.__noteSanitizerBench(count), rounds);
    return { engine: `WebKitGTK (${agent.match(/AppleWebKit\/[\d.]+/)?.[0] ?? agent})`, ...result };
  } finally {
    await shell.stop();
    home.remove();
  }
}

const ms = (value) => `${value.toFixed(1)} ms`;
for (const run of [inWebKit, inChromium]) {
  const { engine, noteKiB, ours, floor, cachedUs } = await run();
  console.log(`\n${engine}: a ${noteKiB.toFixed(0)} KiB note of the older editor, ${rounds} rounds each`);
  console.log(`  note cleaner        median ${ms(ours.median)}, worst ${ms(ours.worst)}, ${ours.keptKiB.toFixed(0)} KiB kept`);
  console.log(`  DOMPurify defaults  median ${ms(floor.median)}, worst ${ms(floor.worst)}, ${floor.keptKiB.toFixed(0)} KiB kept`);
  console.log(`  ratio               ${(ours.median / floor.median).toFixed(2)}× the defaults`);
  console.log(`  an already-cleaned note answered again: ${cachedUs.toFixed(1)} µs`);
}
