import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import JSZip from 'jszip';
import { inflateSync } from 'node:zlib';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream } from 'pdf-lib';
import { DEMO_EPUB_SECTIONS, LONG_BOOK_CHAPTERS, LONG_BOOK_WORDS, MISSING_SECTION } from '../src/fixtures/epub.ts';
import { ensureFixtures } from '../src/fixtures/index.ts';
import { DEMO_PDF_LANDSCAPE_PAGE, DEMO_PDF_OUTLINE, DEMO_PDF_WORDS, numberedPageMarker } from '../src/fixtures/pdf.ts';

/** The text a page draws: pdf-lib writes each line as one hex string in a deflated content stream. */
function pageText(doc: PDFDocument, n: number): string {
  const contents = doc.getPage(n - 1).node.Contents();
  const refs = contents instanceof PDFArray ? contents.asArray() : [doc.getPage(n - 1).node.get(PDFName.of('Contents'))];
  return refs
    .map((ref) => {
      const stream = doc.context.lookup(ref) as PDFRawStream;
      const raw = Buffer.from(stream.contents);
      const filter = stream.dict.get(PDFName.of('Filter'));
      return (filter ? inflateSync(raw) : raw).toString('latin1');
    })
    .join('\n')
    .match(/<([0-9A-Fa-f]+)>\s*Tj/g)!
    .map((m) => Buffer.from(m.slice(1, m.indexOf('>')), 'hex').toString('latin1'))
    .join('\n');
}

let fixtures: Awaited<ReturnType<typeof ensureFixtures>>;
before(async () => {
  fixtures = await ensureFixtures();
});

describe('PDF fixtures', () => {
  it('has 400 pages in the numbered PDF, each showing its own number', async () => {
    const doc = await PDFDocument.load(fixtures.numberedPdf);
    assert.equal(doc.getPageCount(), 400);
    for (const n of [1, 2, 200, 400]) assert.equal(pageText(doc, n), numberedPageMarker(n));
  });

  it('has page labels, an outline, links and one landscape page in the demo PDF', async () => {
    const doc = await PDFDocument.load(fixtures.demoPdf);
    assert.equal(doc.getPageCount(), 6);
    const sizes = doc.getPages().map((p) => p.getWidth() > p.getHeight());
    assert.deepEqual(sizes.map((landscape, i) => (landscape ? i + 1 : 0)).filter(Boolean), [DEMO_PDF_LANDSCAPE_PAGE]);

    const labels = doc.catalog.lookup(PDFName.of('PageLabels'), PDFDict).lookup(PDFName.of('Nums'), PDFArray);
    assert.deepEqual([labels.lookup(0, PDFNumber).asNumber(), labels.lookup(2, PDFNumber).asNumber()], [0, 2]);

    const outline = doc.catalog.lookup(PDFName.of('Outlines'), PDFDict);
    assert.equal(outline.lookup(PDFName.of('Count'), PDFNumber).asNumber(), DEMO_PDF_OUTLINE.length);

    const links = doc.getPages().flatMap((p) => p.node.Annots()?.asArray().map((ref) => doc.context.lookup(ref, PDFDict)) ?? []);
    assert.equal(links.filter((l) => l.has(PDFName.of('Dest'))).length, 2, 'internal links');
    assert.equal(links.filter((l) => l.has(PDFName.of('A'))).length, 1, 'external link');
    for (const [word, page] of Object.entries(DEMO_PDF_WORDS)) {
      const pages = doc.getPages().map((_, i) => i + 1).filter((n) => pageText(doc, n).includes(word));
      assert.deepEqual(pages, [page], word);
    }
  });
});

describe('EPUB fixture', () => {
  it('is a valid container with an OPF, a nav document and a non-linear spine item', async () => {
    const bytes = fixtures.demoEpub;
    // The first entry must be "mimetype", stored: its name begins at byte 30 of the archive.
    assert.equal(bytes.subarray(30, 38).toString('ascii'), 'mimetype');
    assert.equal(bytes.readUInt16LE(8), 0, 'stored without compression');
    const zip = await JSZip.loadAsync(bytes);
    assert.equal(await zip.file('mimetype')!.async('string'), 'application/epub+zip');
    const container = await zip.file('META-INF/container.xml')!.async('string');
    const opfPath = /full-path="([^"]+)"/.exec(container)![1];
    const opf = await zip.file(opfPath)!.async('string');
    assert.match(opf, /properties="nav"/);
    assert.ok(zip.file('OEBPS/nav.xhtml'), 'nav document present');
    const spine = [...opf.matchAll(/<itemref idref="([^"]+)"( linear="no")?/g)].map((m) => [m[1], !m[2]]);
    assert.deepEqual(spine, DEMO_EPUB_SECTIONS.map((s) => [s.id, s.linear]));
    for (const s of DEMO_EPUB_SECTIONS) assert.ok(zip.file(`OEBPS/${s.id}.xhtml`), s.id);
  });
});

describe('media fixture', () => {
  it('is a PCM WAV whose header matches its data', () => {
    const wav = fixtures.toneWav;
    assert.equal(wav.subarray(0, 4).toString('ascii'), 'RIFF');
    assert.equal(wav.readUInt32LE(4), wav.length - 8);
    assert.equal(wav.readUInt32LE(40), wav.length - 44);
  });
});

describe('EPUB test books', () => {
  const sectionFiles = async (bytes: Buffer) => {
    const zip = await JSZip.loadAsync(bytes);
    const opf = await zip.file('OEBPS/content.opf')!.async('string');
    const spine = [...opf.matchAll(/<itemref idref="([^"]+)"/g)].map((m) => m[1]);
    return { zip, spine };
  };

  it('the long book has its chapters, the words the tests look for where they are said to be, and a non-linear section', async () => {
    const { zip, spine } = await sectionFiles(fixtures.longEpub);
    assert.equal(spine.length, LONG_BOOK_CHAPTERS + 1);
    const text = async (n: number) => zip.file(`OEBPS/chapter-${String(n).padStart(2, '0')}.xhtml`)!.async('string');
    const chapters = await Promise.all(Array.from({ length: LONG_BOOK_CHAPTERS }, (_, i) => text(i + 1)));
    const holding = (word: string) => chapters.flatMap((c, i) => (c.includes(word) ? [i + 1] : []));
    assert.equal(holding(LONG_BOOK_WORDS.everyChapter).length, LONG_BOOK_CHAPTERS);
    assert.deepEqual(holding(LONG_BOOK_WORDS.rare.word), [LONG_BOOK_WORDS.rare.chapter]);
    assert.deepEqual(holding(LONG_BOOK_WORDS.curly.text), [LONG_BOOK_WORDS.curly.chapter]);
    assert.deepEqual(holding(LONG_BOOK_WORDS.straight.text), [LONG_BOOK_WORDS.straight.chapter]);
    assert.deepEqual(holding(LONG_BOOK_WORDS.fraction.text), [LONG_BOOK_WORDS.fraction.chapter]);
    const longest = Math.max(...[...chapters[LONG_BOOK_WORDS.longParagraphChapter - 1].matchAll(/<p>([^<]*)<\/p>/g)].map((m) => m[1].length));
    assert.ok(longest > 1000, `a paragraph of ${longest} characters`);
    const opf = await zip.file('OEBPS/content.opf')!.async('string');
    assert.match(opf, /<itemref idref="notes" linear="no"\/>/);
    assert.deepEqual(fixtures.pagedEpub, fixtures.longEpub);
  });

  it('the missing-section book lists a section whose file is not in the archive', async () => {
    const { zip, spine } = await sectionFiles(fixtures.missingSectionEpub);
    assert.deepEqual(spine.filter((id) => !zip.file(`OEBPS/${id}.xhtml`)), [MISSING_SECTION.missing]);
  });

  it('the hostile book carries scripts, handlers and javascript: links', async () => {
    const { zip } = await sectionFiles(fixtures.hostileEpub);
    const page = await zip.file('OEBPS/hostile.xhtml')!.async('string');
    for (const pattern of [/<head>.*<script>/s, /<body onload=/, /<script>[^<]*textContent/, /href="javascript:/, /xlink:href="javascript:/, /onerror=/]) {
      assert.match(page, pattern);
    }
  });
});
