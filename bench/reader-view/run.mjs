// Reader view opened at page 900 of a 1000-page book of prose: the time to its text and the
// time rebuilding one page takes, beside the renderer's own text content of the same five pages
// (898 to 902: the page and the two either side, whose running heads tell it its own), in the
// same Chromium, from the same server and the same build.
//
//   node bench/reader-view/run.mjs [runs]
//
// A program, not a test: it prints its measurements and fails only when the text never shows.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tsImport } from 'tsx/esm/api';
import { buildPages, launchChromium, median, ms, serveBytes, startSiteServer, summary } from '../support/viewer-pages.mjs';

const PAGE_COUNT = 1000;
const TARGET_PAGE = 900;
const PAGES = [898, 899, 900, 901, 902];
const REBUILD_REPEAT = 50;
const VIEWPORT = { width: 1280, height: 800 };
const TIMEOUT_MS = 30_000;
const BOOK_PATH = `/books/prose-${PAGE_COUNT}.pdf`;

const runs = Number(process.argv[2] ?? 10);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/reader-view/run.mjs [runs]   (runs: a whole number, at least 1)');
  process.exit(2);
}
const here = (path) => fileURLToPath(new URL(path, import.meta.url));


/** From before the page's first script: when reader view's first paragraph enters the document. */
function watchForText() {
  const result = { textAt: null };
  window.__textWatch = result;
  const observer = new MutationObserver(() => {
    if (result.textAt === null && document.querySelector('[data-testid="reader-view"] [data-block]')) {
      result.textAt = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(document, { childList: true, subtree: true });
}



async function readerOnce(browser, origin) {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1 });
  try {
    await context.addInitScript(watchForText);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${origin}/bench/reader-view/reader/?src=${encodeURIComponent(BOOK_PATH)}&p=${TARGET_PAGE}`);
    await page.waitForFunction(() => window.__textWatch.textAt !== null, null, { timeout: TIMEOUT_MS, polling: 20 }).catch(() => {
      throw new Error(`reader view: no text of page ${TARGET_PAGE} within ${TIMEOUT_MS} ms ${errors.join('; ')}`);
    });
    const shownPage = await page.locator('[data-testid="reader-view"] [data-block]').first().getAttribute('data-block');
    if (!shownPage?.startsWith(`${TARGET_PAGE}-`)) throw new Error(`reader view showed ${shownPage}, not page ${TARGET_PAGE}`);
    const { textAt, documentAt } = await page.evaluate(() => ({ textAt: window.__textWatch.textAt, documentAt: window.__readerViewBench.documentAt }));
    const rebuilt = await page.evaluate(([pages, repeat]) => window.__readerViewBench.rebuild(pages, repeat), [PAGES, REBUILD_REPEAT]);
    return { textAt, documentAt, rebuild: rebuilt.map((r) => r.ms) };
  } finally {
    await context.close();
  }
}

async function pdfjsOnce(browser, origin) {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/bench/reader-view/pdfjs/?src=${encodeURIComponent(BOOK_PATH)}&pages=${PAGES.join(',')}`);
    await page.waitForFunction(() => window.__textBench.perPage || window.__textBench.error, null, { timeout: TIMEOUT_MS, polling: 20 });
    const result = await page.evaluate(() => window.__textBench);
    if (result.error) throw new Error(`pdf.js: ${result.error}`);
    return { documentAt: result.documentAt, allTextAt: result.allTextAt, perPage: result.perPage.map((p) => p.ms) };
  } finally {
    await context.close();
  }
}

const ms2 = (value) => `${value.toFixed(2)} ms`;

async function main() {
  const work = await mkdtemp(join(tmpdir(), 'qm-reader-view-'));
  let server;
  let browser;
  try {
    let started = performance.now();
    const { buildLongTextPdf } = await tsImport('../../tests/platform/src/fixtures/readerViewPdf.ts', import.meta.url);
    const book = Buffer.from(await buildLongTextPdf(PAGE_COUNT));
    console.log(`book: ${PAGE_COUNT} pages of prose, ${(book.byteLength / 1024 / 1024).toFixed(1)} MiB, made in ${ms(performance.now() - started)}`);
    started = performance.now();
    const outDir = join(work, 'site');
    await buildPages(here('./vite.config.ts'), outDir);
    console.log(`pages: production build in ${ms(performance.now() - started)}`);
    server = await startSiteServer(outDir, { [BOOK_PATH]: (request, response) => serveBytes(request, response, book, 'application/pdf') });
    const origin = `http://127.0.0.1:${server.address().port}`;
    browser = await launchChromium();
    console.log(`browser: Chromium ${browser.version()}, ${runs} runs each`);

    const reader = [];
    const pdfjs = [];
    for (let run = 0; run < runs; run++) {
      const first = run % 2 === 0;
      if (first) reader.push(await readerOnce(browser, origin));
      pdfjs.push(await pdfjsOnce(browser, origin));
      if (!first) reader.push(await readerOnce(browser, origin));
      console.log(`run ${run + 1}: reader view shows page ${TARGET_PAGE}'s text at ${ms(reader.at(-1).textAt)}; pdf.js has the five pages' text content at ${ms(pdfjs.at(-1).allTextAt)}`);
    }

    console.log(`\nreader view at page ${TARGET_PAGE} of ${PAGE_COUNT}; median (min – max) of ${runs}; times from the start of the navigation`);
    const cells = (...texts) => texts.map((text, i) => text.padEnd(i === 0 ? 14 : 32)).join('').trimEnd();
    console.log(cells('', 'document open', `text of page ${TARGET_PAGE}`, 'from document to text'));
    console.log(cells('reader view', summary(reader.map((r) => r.documentAt), ms), summary(reader.map((r) => r.textAt), ms), summary(reader.map((r) => r.textAt - r.documentAt), ms)));
    console.log(cells('pdf.js', summary(pdfjs.map((r) => r.documentAt), ms), summary(pdfjs.map((r) => r.allTextAt), ms), summary(pdfjs.map((r) => r.allTextAt - r.documentAt), ms)));
    console.log(`(reader view's text is the page rebuilt and shown in its column, which needs the text content of pages ${TARGET_PAGE - 3} to ${TARGET_PAGE + 3};`);
    console.log(` pdf.js's is the text content of pages ${PAGES[0]} to ${PAGES.at(-1)}, asked one after the other)`);
    console.log(`\nper page, pages ${PAGES[0]}–${PAGES.at(-1)}: median (min – max) over runs and pages`);
    console.log(`reader view: rebuild (paragraphs and margin keys, text already in)  ${summary(reader.flatMap((r) => r.rebuild), ms2)}`);
    console.log(`pdf.js: getTextContent                                             ${summary(pdfjs.flatMap((r) => r.perPage), ms2)}`);
    const ratio = median(reader.flatMap((r) => r.rebuild)) / median(pdfjs.flatMap((r) => r.perPage));
    console.log(`rebuild / getTextContent, medians: ${ratio.toFixed(3)}`);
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
