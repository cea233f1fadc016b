import type { PdfTextItem } from '../readerView/text/lines';

/** Width the synthetic items take per character, as a share of the font size. */
const CHAR_WIDTH = 0.5;

/** A synthetic text item on a baseline, as the renderer gives one: upright, `size` high. */
export function textItem(str: string, x: number, y: number, { size = 10, eol = false }: { size?: number; eol?: boolean } = {}): PdfTextItem {
  return { str, transform: [size, 0, 0, size, x, y], width: str.length * size * CHAR_WIDTH, height: size, hasEOL: eol };
}

/**
 * Lines of text as a page gives them: one item per line, each ending its line, from `top` down
 * by `gap`, at `x`.
 */
export function textLines(lines: string[], { x = 72, top = 700, gap = 12, size = 10 }: { x?: number; top?: number; gap?: number; size?: number } = {}): PdfTextItem[] {
  return lines.map((line, i) => textItem(line, x, top - i * gap, { size, eol: true }));
}
