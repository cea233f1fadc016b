// @vitest-environment node
import { readFileSync } from 'node:fs';
import { getDocument, type PDFDocumentProxy } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildRaisedBoxPdf, buildReaderViewPdf, READER_VIEW_PDF_MANY_COUNT, READER_VIEW_PDF_MANY_PAGE } from '@quillmere/test-platform/fixtures/reader-view-pdf';
import { pdfTextLanguage } from '../language/bookLanguage';
import { otherLanguage } from '../language/detect';
import { itemText, layOut, type LaidItem } from './layout';
import { loadPageBlocks, rawPageText } from './pdfText';
import { blockText, type ReaderBlock } from './runs';

// The sampler built by the test platform, read by the same renderer the reader uses, but in Node.
const open = async (bytes: Uint8Array) => (await getDocument({ data: bytes, isEvalSupported: false, verbosity: 0 }).promise) as PDFDocumentProxy;
const shown = (blocks: ReaderBlock[]) => blocks.map((b) => `${b.kind}: ${blockText(b)}`);

describe('the reader-view sampler', () => {
  let doc: PDFDocumentProxy;
  let labels: string[];
  const pageOf = async (page: number) => loadPageBlocks(doc, page, labels[page - 1]);
  beforeAll(async () => {
    doc = await open(await buildReaderViewPdf());
    labels = (await doc.getPageLabels()) ?? [];
  });
  afterAll(() => doc?.destroy());

  it('rebuilds a page without its running head or roman page number, with a hyphenated word rejoined and indents read', async () => {
    const blocks = await pageOf(1);
    expect(shown(blocks)).toEqual([
      'heading: The River',
      'paragraph: Farmers along the banks depend on the careful conservation of water through the long dry summer months.',
      'paragraph: Each village keeps its own wells, and the old ones are still used today by the families who live nearest to them, though the water is no longer as sweet as it was and the children say it tastes of iron and of old stones.',
      'paragraph: Children learn early how far they must walk for water in a bad year.',
      'paragraph: Teachers take their classes to the river each spring to measure how fast it runs after the snow has melted.',
    ]);
    // The hyphen's character is out of the run's range, and the run still matches its item.
    const { items } = await rawPageText(doc, 1);
    const run = blocks[1].runs[0];
    expect(items[run.item].str).toBe('Farmers along the banks depend on the careful conser-');
    expect([run.start, run.end]).toEqual([0, items[run.item].str.length - 1]);
    for (const block of blocks) {
      for (const r of block.runs) if (r.item >= 0) expect(r.text.toLowerCase()).toBe(items[r.item].str.slice(r.start, r.end).toLowerCase());
    }
  });

  it('rejoins a paragraph carried into the next column over a caption, and keeps the caption', async () => {
    const blocks = shown(await pageOf(2));
    expect(blocks).toHaveLength(2);
    expect(blocks[0]).toMatch(/mill that stands in the valley below the town, where the water turns the great wheel all day long\.$/);
    expect(blocks[1]).toBe('paragraph: Figure 1. The old mill by the river.');
  });

  it('puts the drop cap back, capitalises small capitals set one item per font, and leaves a column broken before a capital', async () => {
    expect(shown(await pageOf(3))).toEqual([
      'paragraph: Horse racing is held on the meadow by the river every summer, and the whole town comes to watch the horses run along the bank.',
      'paragraph: The town keeps a RECORD of every race in its PDFs.',
      'paragraph: The winner is given a cup that is kept in the',
      'paragraph: Valley hall until the next summer comes round.',
    ]);
  });

  it('lays a paragraph out across pages 4 and 5, but not the tagline at the foot of page 5', async () => {
    const loaded = new Map<number, ReaderBlock[]>();
    for (const page of [4, 5, 6]) loaded.set(page, await pageOf(page));
    const items = layOut(doc.numPages, loaded, true).filter((item): item is Extract<LaidItem, { parts: unknown }> => 'parts' in item);
    const across = items.find((item) => item.parts.length > 1)!;
    expect(across.key).toBe('4-1');
    expect(across.parts.map((p) => p.page)).toEqual([4, 5]);
    expect(itemText(across.parts)).toMatch(/long row of cottages The river then turns south/);
    const tagline = items.find((item) => itemText(item.parts).startsWith('Rivers of the world'))!;
    expect(tagline.parts).toHaveLength(1);
    expect(items.find((item) => item.key === '6-0')).toBeDefined();
  });

  it('finds the French line in the English text', async () => {
    const [block] = await pageOf(6);
    const sentence = blockText(block).match(/Je prépare[^.]*\./)![0];
    expect(otherLanguage(sentence, 'en')).toBe('fr');
    expect(otherLanguage(blockText(block).split('. ')[0], 'en')).toBeUndefined();
  });

  it('reads a page of 30 short paragraphs as 30 paragraphs', async () => {
    const blocks = await pageOf(READER_VIEW_PDF_MANY_PAGE);
    expect(blocks).toHaveLength(READER_VIEW_PDF_MANY_COUNT);
    expect(blockText(blocks[29])).toBe('Paragraph 30: a river word and where it comes from.');
  });

  it('has no language in its catalog, so its text tells it', async () => {
    expect((await doc.getMetadata()).info).not.toHaveProperty('Language', expect.any(String));
    expect(await pdfTextLanguage(doc)).toEqual({ lang: 'en', from: 'text' });
  });
});

describe('a PDF whose box starts above y 0', () => {
  it('keeps its body lines and drops its head and page number', async () => {
    const doc = await open(await buildRaisedBoxPdf());
    expect(shown(await loadPageBlocks(doc, 2))).toEqual(['paragraph: The bridge was finished in 1914 and it still stands on page 2.']);
    await doc.destroy();
  });
});

describe('an outside PDF: the manual of a Debian library', () => {
  const MANUAL = '/usr/share/doc/libtasn1-doc/libtasn1.pdf';
  let doc: PDFDocumentProxy;
  beforeAll(async () => {
    doc = await open(new Uint8Array(readFileSync(MANUAL)));
  });
  afterAll(() => doc?.destroy());

  it('loses its running heads and page numbers and no word at a line end', async () => {
    const labels = (await doc.getPageLabels()) ?? [];
    for (let page = 1; page <= doc.numPages; page++) {
      const text = (await loadPageBlocks(doc, page, labels[page - 1])).map(blockText).join('\n');
      // The manual's heads read "Chapter 2: ASN.1 structure handling 3" across the top of a page.
      expect(text, `page ${page}`).not.toMatch(/(Chapter \d+|Appendix [A-Z]): [^\n]*? \d+$/m);
      expect(text.split('\n'), `page ${page}`).not.toContain(labels[page - 1]);

      // Every word of the body's printed lines is a word of the rebuilt text, a word hyphenated
      // at a line end as one word.
      const rebuilt = new Set(text.split(/\s+/));
      const { items, pageHeight } = await rawPageText(doc, page);
      const body = items.filter((item) => item.transform[5] > 0.1 * pageHeight && item.transform[5] < 0.9 * pageHeight);
      const words = body.map((item) => item.str + (item.hasEOL ? '\n' : '')).join('').split(/\s+/).filter(Boolean);
      for (let i = 0; i < words.length; i++) {
        const word = /[A-Za-z]-$/.test(words[i]) && !rebuilt.has(words[i]) ? words[i].slice(0, -1) + (words[++i] ?? '') : words[i];
        expect(rebuilt.has(word), `page ${page}: ${word}`).toBe(true);
      }
    }
    // Every page of the manual is read: seconds on a machine under load.
  }, 60_000);
});
