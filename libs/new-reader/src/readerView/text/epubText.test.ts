import type { Book } from 'epubjs';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { buildFrenchEpub, FRENCH_BOOK } from '@quillmere/test-platform/fixtures/epub';
import { EPUB_PAGE_BREAK, setEpubPageStarts } from '../../epub/pages';
import { loadEpubRenderer } from '../../epub/renderer';
import { epubLanguage } from '../language/bookLanguage';
import { loadEpubCarriedFrom, loadEpubPageBlocks, type EpubTextBook } from './epubText';
import { blockText } from './runs';

// The French book opened by the renderer the reader uses, its pages counted as the reader counts them.
let book: Book;
let starts: string[];
beforeAll(async () => {
  const { ePub } = await loadEpubRenderer();
  const bytes = await buildFrenchEpub();
  book = ePub(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer);
  await book.ready;
  (book.locations as unknown as { pause: number }).pause = 0;
  starts = await book.locations.generate(EPUB_PAGE_BREAK);
  setEpubPageStarts(book, starts);
});
afterAll(() => book?.destroy());

const textBook = () => book as unknown as EpubTextBook;
const shown = async (from: EpubTextBook, page: number) => (await loadEpubPageBlocks(from, page)).map((b) => `${b.kind}: ${blockText(b)}`);
const { chapter1: one, chapter2: two } = FRENCH_BOOK;

/** The same book with page starts of a test's own. */
function withStarts(list: string[]): EpubTextBook {
  const other = { spine: book.spine, load: book.load.bind(book) } as unknown as EpubTextBook;
  setEpubPageStarts(other, list);
  return other;
}

describe('an EPUB page’s blocks', () => {
  it('is tagged French and has a page no paragraph starts on', () => {
    expect(epubLanguage(book as never)).toBe('fr');
    expect(starts).toHaveLength(4);
  });

  it.each([
    [1, [`heading: ${one.heading}`, `paragraph: ${one.opening}`, `paragraph: ${one.long}`]],
    // Wholly inside the long paragraph, which shows whole on page 1.
    [2, []],
    // Starts inside the long paragraph: only the paragraph that begins on it.
    [3, [`paragraph: ${one.closing}`]],
    // A new section from its top; the picture has no text and the list's items are paragraphs.
    [4, [`heading: ${two.heading}`, ...two.items.map((i) => `paragraph: ${i}`), `paragraph: ${two.after}`]],
  ])('page %i', async (page, expected) => {
    expect(await shown(textBook(), page)).toEqual(expected);
  });

  it('gives each block one added run of its text, white space collapsed', async () => {
    const [heading] = await loadEpubPageBlocks(textBook(), 1);
    expect(heading).toEqual({ page: 1, kind: 'heading', runs: [{ text: one.heading, item: -1, start: 0, end: one.heading.length }] });
  });

  it.each([
    ['a section’s first page starting past its top takes the section from the top', 'epubcfi(/6/2!/4/2/1:3)', [`heading: ${one.heading}`]],
    ['a malformed CFI', 'epubcfi(garbage', []],
    ['a CFI of a section the book lacks', 'epubcfi(/6/40!/4/2/1:0)', []],
    ['no CFI at all', '12', []],
  ])('%s', async (_, start, expected) => {
    // The next page starts at the opening paragraph, so only the heading can be on this one.
    const other = withStarts([start, 'epubcfi(/6/2!/4/4/1:0)']);
    expect(await shown(other, 1)).toEqual(expected);
  });

  it('gives no blocks for a page past the last', async () => {
    expect(await loadEpubPageBlocks(textBook(), starts.length + 1)).toEqual([]);
  });
});

describe('the page a carried paragraph starts on', () => {
  it.each([
    [1, undefined],
    [2, 1],
    [3, 1],
    // Its start is the heading's own beginning, on this page.
    [4, undefined],
    [9, undefined],
  ])('page %i', async (page, expected) => {
    expect(await loadEpubCarriedFrom(textBook(), page)).toBe(expected);
  });

  it('is none where the page starts outside a paragraph, as at a picture', async () => {
    // The picture's box: a block with no text of its own.
    const other = withStarts([starts[0], starts[1], starts[2], 'epubcfi(/6/4!/4/4)']);
    expect(await loadEpubCarriedFrom(other, 4)).toBeUndefined();
  });
});

describe('loading a section', () => {
  const section = { index: 0, url: '/OEBPS/s.xhtml', cfiBase: '/6/2' };
  const doc = () => new DOMParser().parseFromString('<html xmlns="http://www.w3.org/1999/xhtml"><head><title>T</title></head><body><h1>Titre</h1><p>Texte.</p></body></html>', 'application/xhtml+xml');
  const fake = (load: EpubTextBook['load']) => {
    const made: EpubTextBook = { spine: { get: (i) => (i === 0 ? section : undefined) }, load };
    setEpubPageStarts(made, ['epubcfi(/6/2!/4/2/1:0)', 'epubcfi(/6/2!/4/4/1:0)']);
    return made;
  };

  it('loads a section once for all its pages, and tries again after a failure', async () => {
    const load = vi.fn<EpubTextBook['load']>().mockRejectedValueOnce(new Error('offline')).mockImplementation(async () => doc());
    const from = fake(load);
    await expect(loadEpubPageBlocks(from, 1)).rejects.toThrow('offline');
    expect(await shown(from, 1)).toEqual(['heading: Titre']);
    expect(await shown(from, 2)).toEqual(['paragraph: Texte.']);
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('gives no blocks for a section without a body', async () => {
    const from = fake(async () => new DOMParser().parseFromString('<html xmlns="http://www.w3.org/1999/xhtml"/>', 'application/xhtml+xml'));
    expect(await loadEpubPageBlocks(from, 1)).toEqual([]);
  });
});
