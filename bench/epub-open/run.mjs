// Opening and searching a long EPUB: the reader's EPUB viewer beside the renderer's default
// rendition, in the same Chromium, from the same server and the same build.
//
//   node bench/epub-open/run.mjs [runs]
//
// A program, not a test: it prints its measurements and fails only when a page never shows.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tsImport } from 'tsx/esm/api';
import { buildPages, launchChromium, mib, ms, serveBytes, startSiteServer, summary } from '../support/viewer-pages.mjs';

const CHAPTERS = 171;
const WORDS_PER_CHAPTER = 5300;
/** The searched word: first in this chapter, and once more later on. */
const WORD = 'narwhal';
const WORD_CHAPTERS = [120, 150];
const VIEWPORT = { width: 1280, height: 800 };
const TIMEOUT_MS = 120_000;

const runs = Number(process.argv[2] ?? 3);
if (!Number.isInteger(runs) || runs < 1) {
  console.error('usage: node bench/epub-open/run.mjs [runs]   (runs: a whole number, at least 1)');
  process.exit(2);
}

const here = (path) => fileURLToPath(new URL(path, import.meta.url));

/** A long book of generated prose, chapters of about WORDS_PER_CHAPTER words in paragraphs. */
async function makeBook() {
  const { buildEpub, seededWords } = await tsImport('../../tests/platform/src/fixtures/epub.ts', import.meta.url);
  const words = seededWords(171);
  const sections = [];
  for (let n = 1; n <= CHAPTERS; n++) {
    const paragraphs = [];
    let count = 0;
    while (count < WORDS_PER_CHAPTER) {
      const text = words.prose(900);
      paragraphs.push(text);
      count += text.split(' ').length;
    }
    if (WORD_CHAPTERS.includes(n)) paragraphs.splice(7, 0, `A ${WORD} rose beside the boat. ${words.sentence()}`);
    sections.push({ id: `c${n}`, title: `Chapter ${n}`, paragraphs, linear: true });
  }
  const bytes = await buildEpub({ identifier: 'urn:uuid:bench-epub-open', title: 'A Very Long Voyage', sections });
  const totalWords = sections.reduce((sum, s) => sum + s.paragraphs.join(' ').split(' ').length, 0);
  return { bytes: Buffer.from(bytes), totalWords };
}

/** One opening in a fresh context: what the page recorded once `done` holds. */
async function openOnce(browser, url, done, name) {
  const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1 });
  try {
    const page = await context.newPage();
    await page.goto(url);
    try {
      await page.waitForFunction(done, null, { timeout: TIMEOUT_MS, polling: 50 });
    } catch {
      const seen = await page.evaluate(() => window.__epubBench).catch(() => undefined);
      throw new Error(`${name}: not done within ${TIMEOUT_MS} ms: ${JSON.stringify(seen)}`);
    }
    const result = await page.evaluate(() => ({ ...window.__epubBench, pages: window.__epubBenchPages }));
    if (result.error) throw new Error(`${name}: ${result.error}`);
    return result;
  } finally {
    await context.close();
  }
}

const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

async function main() {
  const work = await mkdtemp(join(tmpdir(), 'qm-epub-open-'));
  let server;
  let browser;
  try {
    let started = performance.now();
    const { bytes, totalWords } = await makeBook();
    console.log(`book: ${CHAPTERS} chapters, ${totalWords.toLocaleString('en')} words, ${mib(bytes.length)}, made in ${ms(performance.now() - started)}`);

    started = performance.now();
    const outDir = join(work, 'site');
    await buildPages(here('./vite.config.ts'), outDir);
    console.log(`pages: production build in ${ms(performance.now() - started)}`);

    const files = new Map([['/book.epub', { type: 'application/epub+zip', body: bytes }]]);
    // The book and, once the first opening has made it, its saved page list.
    const serveFile = (path) => (request, response) => {
      const file = files.get(path);
      if (file) return serveBytes(request, response, file.body, file.type);
      response.writeHead(404, { 'Content-Length': 0 });
      response.end();
    };
    server = await startSiteServer(outDir, { '/book.epub': serveFile('/book.epub'), '/pages.json': serveFile('/pages.json') });
    const origin = `http://127.0.0.1:${server.address().port}`;
    const reader = (params) => `${origin}/bench/epub-open/reader/?${new URLSearchParams(params)}`;
    const peer = (params) => `${origin}/bench/epub-open/epubjs/?${new URLSearchParams(params)}`;

    browser = await launchChromium();
    console.log(`browser: Chromium ${browser.version()}, viewport ${VIEWPORT.width}×${VIEWPORT.height}, ${runs} runs each`);

    const rows = { first: [], saved: [], peerOpen: [], peerGenerate: [], readerFind: [], peerFind: [] };
    for (let run = 0; run < runs; run++) {
      // The reader's first opening makes the pages (before its first page); its list is then
      // served to the openings that load it.
      const first = await openOnce(browser, reader({}), () => window.__epubBench.firstPageAt !== undefined, 'reader, first open');
      rows.first.push(first);
      files.set('/pages.json', { type: 'application/json', body: Buffer.from(first.pages) });
      rows.saved.push(await openOnce(browser, reader({ pages: 'saved' }), () => window.__epubBench.firstPageAt !== undefined, 'reader, saved pages'));
      rows.peerOpen.push(await openOnce(browser, peer({}), () => window.__epubBench.firstPageAt !== undefined, 'epub.js, open'));
      rows.peerGenerate.push(await openOnce(browser, peer({ generate: '1' }), () => window.__epubBench.pagesAt !== undefined, 'epub.js, locations'));
      rows.readerFind.push(await openOnce(browser, reader({ pages: 'saved', find: WORD }), () => window.__epubBench.searchEndAt !== undefined, 'reader, search'));
      rows.peerFind.push(await openOnce(browser, peer({ find: WORD }), () => window.__epubBench.searchEndAt !== undefined, 'epub.js, search'));
      console.log(`run ${run + 1}: reader first page ${ms(first.firstPageAt - first.bytesAt)}, epub.js ${ms(rows.peerOpen.at(-1).firstPageAt - rows.peerOpen.at(-1).bytesAt)}`);
    }

    const since = (list, key, from = 'bytesAt') => list.map((r) => r[key] - r[from]);
    const cells = (...texts) => texts.map((text, i) => text.padEnd(i === 0 ? 44 : 34)).join('').trimEnd();
    console.log(`\nmedian (min – max) of ${runs}; times from the book's bytes arriving in the page`);
    console.log(cells('', 'reader', 'epub.js default rendition'));
    console.log(cells('first page, first open', summary(since(rows.first, 'firstPageAt'), ms), summary(since(rows.peerOpen, 'firstPageAt'), ms)));
    console.log(cells('first page, saved list (no generation)', summary(since(rows.saved, 'firstPageAt'), ms), '(the same rendition as above)'));
    console.log(
      cells('pages made (1000 characters each)', summary(since(rows.first, 'pagesAt'), ms), summary(since(rows.peerGenerate, 'pagesAt', 'firstPageAt'), ms) + ' after display'),
    );
    console.log(cells('page list size', summary(rows.first.map((r) => r.pagesBytes), kib), summary(rows.peerGenerate.map((r) => r.pagesBytes), kib)));
    console.log(cells('peak JS heap, first open', summary(rows.first.map((r) => r.peakHeap), mib), summary(rows.peerGenerate.map((r) => r.peakHeap), mib) + ' with locations'));
    console.log(`search for "${WORD}" (first in chapter ${WORD_CHAPTERS[0]}), from the start of the search:`);
    console.log(cells('  first FOUND', summary(since(rows.readerFind, 'firstFoundAt', 'findStartAt'), ms), summary(since(rows.peerFind, 'firstFoundAt', 'findStartAt'), ms) + ' (section.find)'));
    console.log(cells('  search end', summary(since(rows.readerFind, 'searchEndAt', 'findStartAt'), ms), summary(since(rows.peerFind, 'searchEndAt', 'findStartAt'), ms)));
    console.log(cells('  matches', String(rows.readerFind[0].matches), String(rows.peerFind[0].matches)));
    console.log(cells('  peak JS heap', summary(rows.readerFind.map((r) => r.peakHeap), mib), summary(rows.peerFind.map((r) => r.peakHeap), mib)));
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
