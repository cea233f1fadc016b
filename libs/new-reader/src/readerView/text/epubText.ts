import type { EpubCFI } from 'epubjs';
import { epubPageStarts, pageOfCfi } from '../../epub/pages';
import { loadEpubRenderer } from '../../epub/renderer';
import { addedRun, type ReaderBlock } from './runs';

/** The elements an EPUB page's paragraphs and headings are taken from; only the innermost count. */
export const EPUB_BLOCKS = 'p, h1, h2, h3, h4, h5, h6, li, blockquote, pre, dt, dd, figcaption, caption, td, th, div';

/** What reader view needs of an open EPUB book: its spine and its loader. */
export interface EpubTextBook {
  spine: { get(target: number): EpubTextSection | null | undefined };
  load(path: string): Promise<unknown>;
}

interface EpubTextSection {
  index: number;
  url: string;
  cfiBase: string;
}

interface Point {
  node: Node;
  offset: number;
}

const documents = new WeakMap<object, Map<number, Promise<Document>>>();

/**
 * A section's own document, loaded once per book and section through the book's loader: not the
 * one the pages show, which the renderer drops and makes again as pages turn. A failed load is
 * forgotten, so the section is tried again next time.
 */
function sectionDocument(book: EpubTextBook, section: EpubTextSection): Promise<Document> {
  let sections = documents.get(book);
  if (!sections) documents.set(book, (sections = new Map()));
  const cached = sections.get(section.index);
  if (cached) return cached;
  const loading = book.load(section.url).then((loaded) => {
    const doc = (loaded as Node | null)?.nodeType === 9 ? (loaded as Document) : (loaded as Node | null)?.ownerDocument;
    if (!doc) throw new Error(`The book's section ${section.url} did not load as a document`);
    return doc;
  });
  sections.set(section.index, loading);
  loading.catch(() => {
    if (sections.get(section.index) === loading) sections.delete(section.index);
  });
  return loading;
}

type Cfi = EpubCFI & { spinePos: number; toRange(doc: Document): Range | null };

/** A page start as a CFI and its section, or none when the text is no readable CFI. */
function parseCfi(CfiClass: new (text: string) => EpubCFI, text: string | undefined): Cfi | undefined {
  if (!text?.startsWith('epubcfi(')) return undefined;
  try {
    const cfi = new CfiClass(text) as Cfi;
    return Number.isInteger(cfi.spinePos) && cfi.spinePos >= 0 ? cfi : undefined;
  } catch {
    return undefined;
  }
}

/** Where a CFI's range starts in the section's document, or none when the document lacks it. */
function startPoint(cfi: Cfi, doc: Document): Point | undefined {
  try {
    const range = cfi.toRange(doc);
    return range ? { node: range.startContainer, offset: range.startOffset } : undefined;
  } catch {
    return undefined;
  }
}

/** Negative when `a` lies before `b`, 0 when they are one point, positive after. */
function comparePoints(doc: Document, a: Point, b: Point): number {
  const range = doc.createRange();
  range.setStart(a.node, a.offset);
  range.collapse(true);
  return -range.comparePoint(b.node, b.offset);
}

/** The first text node of an element that holds more than white space. */
function firstTextNode(element: Element): Text | undefined {
  const walker = element.ownerDocument.createTreeWalker(element, 4 /* NodeFilter.SHOW_TEXT */);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if ((node.textContent ?? '').trim() !== '') return node as Text;
  }
  return undefined;
}

/** The innermost block elements (holding no other), in document order. */
function* innermostBlocks(body: Element): Generator<Element> {
  const walker = body.ownerDocument.createTreeWalker(body, 1 /* NodeFilter.SHOW_ELEMENT */);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node as Element;
    if (element.matches(EPUB_BLOCKS) && !element.querySelector(EPUB_BLOCKS)) yield element;
  }
}

const collapsed = (text: string | null) => (text ?? '').replace(/\s+/g, ' ').trim();

interface OpenPage {
  doc: Document;
  section: EpubTextSection;
  cfi: Cfi;
  CfiClass: new (from: unknown, base?: string) => EpubCFI;
}

/** The page's start CFI parsed, and its section's own document; none for a page without a readable start. */
async function openPage(book: EpubTextBook, page: number): Promise<OpenPage | undefined> {
  const { EpubCFI: CfiClass } = await loadEpubRenderer();
  const cfi = parseCfi(CfiClass, epubPageStarts(book)[page - 1]);
  const section = cfi && book.spine.get(cfi.spinePos);
  if (!cfi || !section) return undefined;
  const doc = await sectionDocument(book, section);
  return { doc, section, cfi, CfiClass: CfiClass as unknown as OpenPage['CfiClass'] };
}

/**
 * An EPUB page's paragraphs and headings. A page break in an EPUB is only where the count of
 * characters fell, often in the middle of a paragraph, so every paragraph shows whole on the page
 * its text starts on and nothing carries over to the next. A page that starts where the one before
 * it is in another section takes the section from its top, since the count starts at the section's
 * first word; it runs to the next page's start in the same section, else to the section's end.
 */
export async function loadEpubPageBlocks(book: EpubTextBook, page: number): Promise<ReaderBlock[]> {
  const opened = await openPage(book, page);
  if (!opened) return [];
  const { doc, cfi, CfiClass } = opened;
  const body = doc.getElementsByTagName('body')[0];
  if (!body) return [];

  const starts = epubPageStarts(book);
  const sameSection = (text: string | undefined) => {
    const other = parseCfi(CfiClass as unknown as new (text: string) => EpubCFI, text);
    return other !== undefined && other.spinePos === cfi.spinePos ? other : undefined;
  };
  const previous = sameSection(starts[page - 2]);
  const next = sameSection(starts[page]);
  let from: Point | undefined;
  if (previous) {
    from = startPoint(cfi, doc);
    if (!from) return [];
  }
  const to = next && startPoint(next, doc);

  const blocks: ReaderBlock[] = [];
  for (const element of innermostBlocks(body)) {
    const text = collapsed(element.textContent);
    const first = text && firstTextNode(element);
    if (!first) continue;
    const at = { node: first, offset: 0 };
    if (from && comparePoints(doc, at, from) < 0) continue;
    if (to && comparePoints(doc, at, to) >= 0) break;
    blocks.push({ page, kind: /^h[1-6]$/.test(element.localName) ? 'heading' : 'paragraph', runs: [addedRun(text)] });
  }
  return blocks;
}

/**
 * For a page that starts inside a paragraph, the page that paragraph starts on: the innermost block
 * holding the page's start, the place its text begins, and that place's page. None when that is
 * not an earlier page, or the page does not start inside a block with text (as at a picture).
 */
export async function loadEpubCarriedFrom(book: EpubTextBook, page: number): Promise<number | undefined> {
  const opened = await openPage(book, page);
  if (!opened) return undefined;
  const { doc, section, cfi, CfiClass } = opened;
  const start = startPoint(cfi, doc);
  if (!start) return undefined;
  const holder = start.node.nodeType === 1 ? (start.node as Element) : start.node.parentElement;
  const block = holder?.closest(EPUB_BLOCKS);
  const first = block && firstTextNode(block);
  if (!first) return undefined;
  const range = doc.createRange();
  range.setStart(first, 0);
  range.collapse(true);
  let begins: string;
  try {
    begins = new CfiClass(range, section.cfiBase).toString();
  } catch {
    return undefined;
  }
  const from = pageOfCfi(epubPageStarts(book), begins);
  return from !== undefined && from < page ? from : undefined;
}
