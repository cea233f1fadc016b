// The real program opening a large book, beside Chromium opening the same file in the renderer's
// own viewer, and the program's memory beside a bare WebKitGTK window's.
//
//   unshare -n bash -c 'ip link set lo up; xvfb-run -a node bench/shell-open/run.mjs [runs]'
//
// The local platform listens on the fixed ports the web bundle carries, so the benchmark runs in
// a network namespace of its own. It needs `make build` first (the program, and vessa-bench for
// the bare window). A program, not a test: it prints its measurements and fails only when a page
// never shows.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { binary, repo } from '../../tests/shell/harness.mjs';
import { makeSignInHome, startSignedIn } from '../../tests/shell/session-helpers.mjs';
import { FIXED_PORTS, startPlatformProcess } from '../../tests/shell/support/platform.mjs';
import { waitForHome } from '../../tests/shell/support/reader.mjs';
import { treeMemory } from '../support/process-memory.mjs';
import { buildViewerPages, launchChromium, median, ms, startSiteServer, summary, watchForCanvas } from '../support/viewer-pages.mjs';

const READING_CLUB = '65a0000000000000000000c3';
const PICTURE_BOOK = '65a0000000000000000000d5';
const BOOK_FILE = 'picture-book.pdf';
const BOOK_URL = `http://localhost:${FIXED_PORTS.content}/books/${BOOK_FILE}`;
// The program's window and the browser's view are the same size.
const VIEWPORT = { width: 800, height: 600 };
const OPEN_TIMEOUT_MS = 120_000;
const SETTLE_MS = 3_000;
const READER_CANVAS = '[data-pagenumber="1"] .canvasWrapper canvas';
const VIEWER_CANVAS = '.page[data-page-number="1"] .canvasWrapper canvas';
const vessaBench = join(repo, 'build', 'bench', 'vessa-bench');

const runs = Number(process.argv[2] ?? 5);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/shell-open/run.mjs [runs]   (runs: a whole number, at least 1)');
  process.exit(2);
}
for (const file of [binary, vessaBench]) {
  if (!existsSync(file)) {
    console.error(`${file} is missing: run make build first`);
    process.exit(2);
  }
}

// Under WebDriver the program keeps WebKit's own renderer (a still page's screenshots need it);
// the program and the bare window here draw with the renderer the program starts with for its
// users on this machine.
const rendererSetting = spawnSync(vessaBench, ['renderer-setting'], { encoding: 'utf8' }).stdout.trim();
if (rendererSetting) process.env.WEBKIT_DISABLE_DMABUF_RENDERER = rendererSetting;
console.log(`renderer: ${rendererSetting ? `WEBKIT_DISABLE_DMABUF_RENDERER=${rendererSetting}` : "WebKit's own choice"}, for both`);

const sleep = (msToWait) => new Promise((r) => setTimeout(r, msToWait));
const mibText = (value) => `${value.toFixed(0)} MiB`;

/** The program's running instance for this home: its executable, started with this HOME. */
function programPid(home) {
  const candidates = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0')[0] !== binary) continue;
      if (!readFileSync(`/proc/${name}/environ`, 'utf8').split('\0').includes(`HOME=${home.root}`)) continue;
      candidates.push(Number(name));
    } catch {
      // Not ours or gone.
    }
  }
  // A second launch (the sign-in hand-over) has ended by now; the instance is the one left.
  if (candidates.length !== 1) throw new Error(`expected one running program, found ${candidates.length}`);
  return candidates[0];
}

function cacheFile(home) {
  const search = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) {
        if (entry.name === 'quillmere') return join(path, BOOK_FILE);
        const found = search(path);
        if (found) return found;
      }
    }
    return undefined;
  };
  return search(home.env.XDG_DATA_HOME);
}

/** The bare WebKitGTK window's memory, from the startup benchmark's bare child. */
function bareWindowMemory() {
  const result = spawnSync(vessaBench, ['bare-memory'], { encoding: 'utf8', timeout: 60_000 });
  if (result.status !== 0) throw new Error(`vessa-bench bare-memory failed: ${result.stderr}`);
  const { rss_mib: rss, pss_mib: pss, processes } = JSON.parse(result.stdout.trim().split('\n').pop());
  return { rss, pss, processes };
}

/** The loopback endpoint's log lines in `output`: what the page read from disk. */
function loopbackReads(output) {
  const lines = output.split('\n').filter((line) => line.startsWith('[vessa] loopback: GET file'));
  const bytes = lines.reduce((sum, line) => sum + Number(/, (\d+) bytes$/.exec(line)?.[1] ?? 0), 0);
  return { requests: lines.length, bytes, lines };
}

/** One tap on the book's tile until page 1 is drawn; the milliseconds between them. */
async function openFromTile(driver) {
  await waitForHome(driver, 45_000);
  await driver.executeScript(watchForCanvas, READER_CANVAS);
  const tile = await driver.findElement(By.css(`[data-cloud-id="${READING_CLUB}"] [data-testid="tile"][data-book-id="${PICTURE_BOOK}"] button`));
  await tile.click();
  await driver.wait(() => driver.executeScript(() => window.__openBench.canvasAt !== null), OPEN_TIMEOUT_MS, 'page 1 was not drawn');
  const { canvasAt, tapAt } = await driver.executeScript(() => window.__openBench);
  if (tapAt === null) throw new Error('the tap was not seen by the page');
  return canvasAt - tapAt;
}

async function backHome(driver) {
  await driver.navigate().back();
  await waitForHome(driver, 45_000);
}

/** One opening in Chromium's renderer viewer: navigation start to page 1's canvas. */
async function openInViewer(context, origin) {
  const page = await context.newPage();
  try {
    await page.addInitScript(watchForCanvas, VIEWER_CANVAS);
    await page.goto(`${origin}/bench/reader-open/pdfjs/?src=${encodeURIComponent(BOOK_URL)}&p=1`);
    await page.waitForFunction(() => window.__openBench.canvasAt !== null, null, { timeout: OPEN_TIMEOUT_MS, polling: 50 });
    return page.evaluate(() => window.__openBench.canvasAt);
  } finally {
    await page.close();
  }
}

async function main() {
  const work = await mkdtemp(join(tmpdir(), 'qm-shell-open-'));
  let platform;
  let shell;
  let home;
  let server;
  let browser;
  try {
    let started = performance.now();
    platform = await startPlatformProcess({ ports: FIXED_PORTS, env: { QM_PICTURE_BOOK: '1' } });
    console.log(`platform with the picture book (${BOOK_URL}) in ${ms(performance.now() - started)}`);

    const outDir = join(work, 'site');
    await buildViewerPages(outDir);
    server = await startSiteServer(outDir);
    const origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium();

    home = makeSignInHome();
    home.env.VESSA_LOOPBACK_LOG = '1';
    shell = await startSignedIn(home, platform);
    const { driver } = shell;
    await waitForHome(driver, 45_000);
    await sleep(SETTLE_MS);
    const pid = programPid(home);
    const onHome = treeMemory(pid);
    const bare = bareWindowMemory();
    const shellUncached = [];
    const shellCached = [];
    const viewerFresh = [];
    const viewerAgain = [];
    let cachedReads;
    const memory = { home: onHome };
    let bookSize = 0;
    for (let run = 0; run < runs; run++) {
      const cached = cacheFile(home);
      if (cached) rmSync(cached, { force: true });
      shellUncached.push(await openFromTile(driver));
      if (run === 0) {
        await sleep(SETTLE_MS);
        memory.uncached = treeMemory(pid);
      }
      // The background copy into the cache folder takes its final name when complete.
      const file = cacheFile(home);
      const deadline = Date.now() + 60_000;
      while (!(file && existsSync(file)) && Date.now() < deadline) await sleep(50);
      bookSize = statSync(cacheFile(home)).size;
      await backHome(driver);
      if (run === 0) {
        await sleep(SETTLE_MS);
        memory.afterUncached = treeMemory(pid);
      }

      const outputBefore = home.output().length;
      shellCached.push(await openFromTile(driver));
      cachedReads = loopbackReads(home.output().slice(outputBefore));
      if (run === 0) {
        await sleep(SETTLE_MS);
        memory.cached = treeMemory(pid);
      }
      await backHome(driver);

      const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1 });
      try {
        viewerFresh.push(await openInViewer(context, origin));
        viewerAgain.push(await openInViewer(context, origin));
      } finally {
        await context.close();
      }
      console.log(
        `run ${run + 1}: program ${ms(shellUncached.at(-1))} uncached, ${ms(shellCached.at(-1))} cached; ` +
          `renderer's viewer ${ms(viewerFresh.at(-1))} fresh, ${ms(viewerAgain.at(-1))} again`,
      );
    }

    const cells = (...texts) => texts.map((text, i) => text.padEnd(i === 0 ? 44 : 40)).join('').trimEnd();
    console.log(`\n${BOOK_FILE}: ${(bookSize / 1e6).toFixed(1)} MB; page 1 drawn; median (min – max) of ${runs}`);
    console.log(cells('program, tile tap to page 1 drawn', `uncached ${summary(shellUncached, ms)}`, `cached ${summary(shellCached, ms)}`));
    console.log(cells("Chromium, renderer's viewer, navigation to", `fresh ${summary(viewerFresh, ms)}`, `again ${summary(viewerAgain, ms)}`));
    console.log(
      `ratios of the medians: uncached ${(median(shellUncached) / median(viewerFresh)).toFixed(2)}, ` +
        `cached ${(median(shellCached) / median(viewerAgain)).toFixed(2)}`,
    );
    console.log(
      `cached opening read from disk: ${cachedReads.requests} range requests, ${(cachedReads.bytes / 1e6).toFixed(2)} MB ` +
        `(${((cachedReads.bytes / bookSize) * 100).toFixed(1)} % of the book)`,
    );
    for (const line of cachedReads.lines) console.log(`  ${line}`);

    console.log('\nmemory, all processes, resident (proportional)');
    const memoryLine = (name, memory) =>
      console.log(`  ${name.padEnd(42)} ${mibText(memory.rss)} (${mibText(memory.pss)})${memory.parts ? `: ${memory.parts.join(', ')}` : ''}`);
    memoryLine('bare WebKitGTK window, static page', bare);
    memoryLine('program, signed in, home page', memory.home);
    memoryLine('program, the book opened uncached', memory.uncached);
    memoryLine('program, back on the home page', memory.afterUncached);
    memoryLine('program, the book opened cached', memory.cached);
    console.log(
      `program on the home page / bare window: ${(memory.home.rss / bare.rss).toFixed(2)} resident, ` +
        `${(memory.home.pss / bare.pss).toFixed(2)} proportional`,
    );
    const cost = (opened) => `${mibText(opened.rss - memory.home.rss)} resident (${mibText(opened.pss - memory.home.pss)} proportional)`;
    console.log(`the open book costs ${cost(memory.uncached)} opened uncached, ${cost(memory.cached)} opened cached`);
  } finally {
    await shell?.stop();
    home?.remove();
    await browser?.close();
    await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
    await platform?.stop();
    await rm(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error instanceof Error ? error.stack : error);
  process.exit(1);
});
