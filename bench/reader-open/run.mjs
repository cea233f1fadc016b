// Opening a long PDF far from its start, to the first drawn page: the reader's PDF viewer against
// the renderer's own viewer, in the same Chromium, from the same server and the same build.
//
//   node bench/reader-open/run.mjs [runs]
//
// A program, not a test: it prints its measurements and fails only when a page never shows.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { tsImport } from 'tsx/esm/api';
import { buildViewerPages, launchChromium, median, mib, ms, serveBytes, startSiteServer, summary, watchForCanvas } from '../support/viewer-pages.mjs';

const PAGE_COUNT = 1000;
const TARGET_PAGE = 900;
const VIEWPORT = { width: 1280, height: 800 };
const OPEN_TIMEOUT_MS = 30_000;
const BOOK_PATH = `/books/numbered-${PAGE_COUNT}.pdf`;

const runs = Number(process.argv[2] ?? 10);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/reader-open/run.mjs [runs]   (runs: a whole number, at least 1)');
  process.exit(2);
}

/** What each page is, and how to tell that its page TARGET_PAGE has been drawn. */
const VIEWERS = [
  {
    name: 'reader',
    path: '/tests/e2e/pages/pdf/',
    // The reader's cell carries the page number; the renderer's page view inside it inserts its
    // canvas into the document once the canvas holds a drawing.
    canvas: `[data-pagenumber="${TARGET_PAGE}"] .canvasWrapper canvas`,
    page: `[data-pagenumber="${TARGET_PAGE}"]`,
  },
  {
    name: 'pdf.js viewer',
    path: '/bench/reader-open/pdfjs/',
    canvas: `.page[data-page-number="${TARGET_PAGE}"] .canvasWrapper canvas`,
    page: `.page[data-page-number="${TARGET_PAGE}"]`,
  },
];

/** Whether the point at the centre of the view lies on the target page. */
function centreIsOnPage(selector) {
  const hit = document.elementFromPoint(window.innerWidth / 2, window.innerHeight / 2);
  return Boolean(hit?.closest(selector));
}


/**
 * One opening in a fresh context: milliseconds from the start of the navigation to the drawn
 * canvas and to the first request for the book (the renderer's worker makes it), and the peak
 * heap.
 */
async function openOnce(browser, origin, viewer) {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1 });
  try {
    await context.addInitScript(watchForCanvas, viewer.canvas);
    let bookRequest;
    context.on('request', (request) => {
      if (!bookRequest && new URL(request.url()).pathname === BOOK_PATH) bookRequest = request;
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${origin}${viewer.path}?src=${encodeURIComponent(BOOK_PATH)}&p=${TARGET_PAGE}`);
    try {
      await page.waitForFunction(() => window.__openBench.canvasAt !== null, null, { timeout: OPEN_TIMEOUT_MS, polling: 50 });
    } catch {
      throw new Error(`${viewer.name}: page ${TARGET_PAGE} was not drawn within ${OPEN_TIMEOUT_MS} ms ${errors.join('; ')}`);
    }
    const { canvasAt, peakHeap, renderedAt, timeOrigin } = await page.evaluate(() => ({
      ...window.__openBench,
      renderedAt: window.__pdfjsPage?.renderedAt ?? null,
      timeOrigin: performance.timeOrigin,
    }));
    // A drawing of the right page somewhere off screen is not an opening at that page.
    try {
      await page.waitForFunction(centreIsOnPage, viewer.page, { timeout: 5_000, polling: 50 });
    } catch {
      throw new Error(`${viewer.name}: page ${TARGET_PAGE} was drawn but the view did not land on it`);
    }
    if (!bookRequest) throw new Error(`${viewer.name}: page ${TARGET_PAGE} was drawn without a request for the book`);
    // Both clocks count milliseconds since the epoch.
    const bookRequestedAt = bookRequest.timing().startTime - timeOrigin;
    return { canvasAt, renderedAt, bookRequestedAt, peakHeap };
  } finally {
    await context.close();
  }
}

async function main() {
  const work = await mkdtemp(join(tmpdir(), 'qm-reader-open-'));
  let server;
  let browser;
  try {
    let started = performance.now();
    const { buildNumberedPdf } = await tsImport('../../tests/platform/src/fixtures/pdf.ts', import.meta.url);
    const book = Buffer.from(await buildNumberedPdf(PAGE_COUNT));
    await writeFile(join(work, 'book.pdf'), book);
    console.log(`book: ${PAGE_COUNT} pages, ${mib(book.byteLength)}, made in ${ms(performance.now() - started)}`);

    started = performance.now();
    const outDir = join(work, 'site');
    await buildViewerPages(outDir);
    console.log(`pages: production build in ${ms(performance.now() - started)}`);

    // The book answers byte ranges, as a content host does.
    server = await startSiteServer(outDir, { [BOOK_PATH]: (request, response) => serveBytes(request, response, book, 'application/pdf') });
    const origin = `http://127.0.0.1:${server.address().port}`;

    browser = await launchChromium();
    console.log(`browser: Chromium ${browser.version()}, viewport ${VIEWPORT.width}×${VIEWPORT.height}, ${runs} runs each`);

    const results = new Map(VIEWERS.map((viewer) => [viewer.name, []]));
    for (let run = 0; run < runs; run++) {
      // Alternate which viewer goes first, so that any drift of the machine falls on both.
      const order = run % 2 === 0 ? VIEWERS : [...VIEWERS].reverse();
      const line = [];
      for (const viewer of order) {
        const result = await openOnce(browser, origin, viewer);
        results.get(viewer.name).push(result);
        line.push(`${viewer.name} ${ms(result.canvasAt)}`);
      }
      console.log(`run ${run + 1}: ${line.join(', ')}`);
    }

    const column = (name, key) => results.get(name).map((result) => result[key]);
    const cells = (...texts) => texts.map((text, i) => text.padEnd(i === 0 ? 15 : 30)).join('').trimEnd();
    console.log(`\nopen at page ${TARGET_PAGE} of ${PAGE_COUNT}; times from the start of the navigation; median (min – max) of ${runs}`);
    console.log(cells('', `page ${TARGET_PAGE} drawn`, 'book first requested', 'peak JS heap'));
    for (const { name } of VIEWERS) {
      console.log(
        cells(name, summary(column(name, 'canvasAt'), ms), summary(column(name, 'bookRequestedAt'), ms), summary(column(name, 'peakHeap'), mib)),
      );
    }
    console.log(`pdf.js viewer's own "pagerendered" for page ${TARGET_PAGE}: ${summary(column('pdf.js viewer', 'renderedAt'), ms)}`);
    const ratio = median(column('reader', 'canvasAt')) / median(column('pdf.js viewer', 'canvasAt'));
    console.log(`reader / pdf.js viewer, medians of "page drawn": ${ratio.toFixed(2)}`);
  } finally {
    await browser?.close();
    await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
    await rm(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error instanceof Error ? error.message : error);
  process.exit(1);
});
