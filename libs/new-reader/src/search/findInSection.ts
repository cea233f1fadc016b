import type Section from 'epubjs/types/section';

/** An EPUB search match: its range as a CFI, the text around it, and its section's index. */
export interface EpubMatch {
  cfi: string;
  excerpt: string;
  section: number;
}

const EXCERPT_LIMIT = 150;

const FOLDS: Record<string, string> = {
  '‘': "'",
  '’': "'",
  '‚': "'",
  '‛': "'",
  '“': '"',
  '”': '"',
  '„': '"',
  '‟': '"',
  '¼': '1/4',
  '½': '1/2',
  '¾': '3/4',
};

/**
 * A text as the search compares it: curly quotes straight, the fractions written out, and lower
 * case unless the case matters; with, for every unit of the result, the index of the character
 * of the original it came from. Both the query and the book's text go through it, so "it’s"
 * finds "it's", and a match maps back onto the text even where a character grew or shrank.
 */
export function foldForSearch(text: string, caseSensitive: boolean): { folded: string; origin: number[] } {
  let folded = '';
  const origin: number[] = [];
  let index = 0;
  for (const character of text) {
    let piece = FOLDS[character] ?? character;
    if (!caseSensitive) piece = piece.toLowerCase();
    folded += piece;
    for (let unit = 0; unit < piece.length; unit++) origin.push(index);
    index += character.length;
  }
  return { folded, origin };
}

/** Every place of `query` in `text` (overlapping ones too), as ranges of the original text. */
export function findInText(text: string, query: string, caseSensitive: boolean): { start: number; end: number }[] {
  const needle = foldForSearch(query, caseSensitive).folded;
  if (!needle) return [];
  const { folded, origin } = foldForSearch(text, caseSensitive);
  const found: { start: number; end: number }[] = [];
  for (let at = folded.indexOf(needle); at !== -1; at = folded.indexOf(needle, at + 1)) {
    const last = origin[at + needle.length - 1];
    // The match ends after the whole original character its last unit came from.
    const end = last + (text.codePointAt(last)! > 0xffff ? 2 : 1);
    const start = origin[at];
    if (found.length === 0 || found[found.length - 1].start !== start || found[found.length - 1].end !== end) found.push({ start, end });
  }
  return found;
}

function excerptOf(text: string, start: number): string {
  if (text.length < EXCERPT_LIMIT) return text;
  return `...${text.substring(start - EXCERPT_LIMIT / 2, start + EXCERPT_LIMIT / 2)}...`;
}

/** Text the reader shows: not a script's or a style's, which the book's body may still hold. */
function isShownText(node: Node): boolean {
  for (let parent = node.parentElement; parent; parent = parent.parentElement) {
    const name = parent.localName;
    if (name === 'script' || name === 'style' || name === 'head') return false;
  }
  return true;
}

/**
 * The matches of `query` in a loaded section, node by node: a match never spans two text nodes.
 * Each gives the CFI of its range and an excerpt: the node's whole text when it is short, else
 * the 150 characters around the match between ellipses. `doc` is the section's document as its
 * load answered it: another reader of the section may unload it meanwhile.
 */
export function findInSection(
  section: Section,
  caseSensitive: boolean,
  query: string,
  doc: Document | undefined = (section as unknown as { document?: Document }).document,
): EpubMatch[] {
  const body = doc?.getElementsByTagName('body')[0];
  if (!doc || !body) return [];
  const matches: EpubMatch[] = [];
  const walker = doc.createTreeWalker(body, 4 /* NodeFilter.SHOW_TEXT */);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent ?? '';
    if (!text || !isShownText(node)) continue;
    for (const { start, end } of findInText(text, query, caseSensitive)) {
      const range = doc.createRange();
      range.setStart(node, start);
      range.setEnd(node, end);
      matches.push({ cfi: section.cfiFromRange(range), excerpt: excerptOf(text, start), section: section.index });
    }
  }
  return matches;
}
