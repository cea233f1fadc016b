// Reader view opened at page 900 of a 1000-page book of prose: the time to its text and the
// time rebuilding one page takes, beside the renderer's own text content of the same five pages
// (898 to 902: the page and the two either side, whose running heads tell it its own), in the
// same Chromium, from the same server and the same build.
//
//   node bench/reader-view/run.mjs [runs]
//
// A program, not a test: it prints its measurements and fails only when the text never shows.
import { execFileSync } from 'node:child_process';
import { createReadStream } from 'node:fs';
import { mkdtemp, rm, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { tsImport } from 'tsx/esm/api';
import { build } from 'vite';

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

const CONTENT_TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8' };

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

function serveBook(request, response, book) {
  const headers = { 'Content-Type': 'application/pdf', 'Accept-Ranges': 'bytes' };
  const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? '');
  if (!range) {
    response.writeHead(200, { ...headers, 'Content-Length': book.byteLength });
    return response.end(book);
  }
  const start = Number(range[1]);
  const end = Math.min(range[2] ? Number(range[2]) : book.byteLength - 1, book.byteLength - 1);
  if (start >= book.byteLength || start > end) {
    response.writeHead(416, { 'Content-Range': `bytes */${book.byteLength}`, 'Content-Length': 0 });
    return response.end();
  }
  response.writeHead(206, { ...headers, 'Content-Range': `bytes ${start}-${end}/${book.byteLength}`, 'Content-Length': end - start + 1 });
  response.end(book.subarray(start, end + 1));
}

function startServer(outDir, book) {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url ?? '/', 'http://localhost');
    if (url.pathname === BOOK_PATH) return serveBook(request, response, book);
    try {
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(outDir, path));
      if (!file.startsWith(outDir + sep)) throw new Error('outside');
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      response.writeHead(200, { 'Content-Type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream', 'Content-Length': info.size });
      createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Length': 0 });
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value, digits = 0) => `${value.toFixed(digits)} ms`;
const summary = (values, digits = 0) => `${ms(median(values), digits)} (${ms(Math.min(...values), digits)} – ${ms(Math.max(...values), digits)})`;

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
    await build({ configFile: here('./vite.config.ts'), build: { outDir } });
    console.log(`pages: production build in ${ms(performance.now() - started)}`);
    server = await startServer(outDir, book);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
    const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
    browser = await chromium.launch({ executablePath, headless: true, args: asRoot ? ['--no-sandbox'] : [] });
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
    console.log(cells('reader view', summary(reader.map((r) => r.documentAt)), summary(reader.map((r) => r.textAt)), summary(reader.map((r) => r.textAt - r.documentAt))));
    console.log(cells('pdf.js', summary(pdfjs.map((r) => r.documentAt)), summary(pdfjs.map((r) => r.allTextAt)), summary(pdfjs.map((r) => r.allTextAt - r.documentAt))));
    console.log(`(reader view's text is the page rebuilt and shown in its column, which needs the text content of pages ${TARGET_PAGE - 3} to ${TARGET_PAGE + 3};`);
    console.log(` pdf.js's is the text content of pages ${PAGES[0]} to ${PAGES.at(-1)}, asked one after the other)`);
    console.log(`\nper page, pages ${PAGES[0]}–${PAGES.at(-1)}: median (min – max) over runs and pages`);
    console.log(`reader view: rebuild (paragraphs and margin keys, text already in)  ${summary(reader.flatMap((r) => r.rebuild), 2)}`);
    console.log(`pdf.js: getTextContent                                             ${summary(pdfjs.flatMap((r) => r.perPage), 2)}`);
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
