const MARKS = new Set(['.', ',', ';', ':']);
const isSpace = (c: string | undefined) => c !== undefined && /\s/.test(c);
const isDigit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';
const isLineBreak = (c: string | undefined) => c === '\n' || c === '\r';

/**
 * Joins the texts of consecutive text nodes. Where one node ends with a full stop, comma,
 * semicolon or colon and the next begins with a character that is not white space, one space goes
 * between them: a line of a page, or a paragraph, otherwise runs straight into the next. Marks
 * inside a node ("3.14", "1,000", "10:30", an address) are left alone, and so is a mark between
 * two digits even across nodes.
 */
export function joinTextPieces(pieces: readonly string[]): string {
  let out = '';
  // Index in `out` of the character that followed the last mark given a space: it is never also
  // taken as a mark itself.
  let usedAfter = -1;
  for (const piece of pieces) {
    if (piece === '') continue;
    const markAt = out.length - 1;
    const mark = out[markAt];
    const before = out[markAt - 1];
    const after = piece[0];
    if (
      MARKS.has(mark) &&
      markAt !== usedAfter &&
      before !== undefined &&
      !isLineBreak(before) &&
      !isSpace(after) &&
      !(isDigit(before) && isDigit(after))
    ) {
      out += ' ';
      usedAfter = out.length;
    }
    out += piece;
  }
  return out;
}

/** The texts of a node's text nodes, in document order. */
function textPieces(root: Node): string[] {
  const doc = root.ownerDocument ?? (root as Document);
  const walker = doc.createTreeWalker(root, 4 /* NodeFilter.SHOW_TEXT */);
  const pieces: string[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) pieces.push(node.nodeValue ?? '');
  return pieces;
}

/**
 * The text of a range: the text content of a copy of its contents, with the spaces that the page's
 * separate runs of text leave out (see `joinTextPieces`). Empty when the contents cannot be copied.
 */
export function getRangeTextContent(range: Range): string {
  try {
    return joinTextPieces(textPieces(range.cloneContents()));
  } catch {
    return '';
  }
}
