import { linesOf, type PdfTextItem, type TextLine } from './lines';
import { runsText } from './runs';

/** The top and bottom share of a page where running heads, footers and page numbers sit. */
const MARGIN_SHARE = 0.1;

/**
 * Whether a line lies in the page's top or bottom margin. Heights are measured from the view
 * box's lower edge, since a page's box need not start at 0.
 */
export function inMargin(line: Pick<TextLine, 'y'>, pageHeight: number, pageBottom = 0): boolean {
  const up = line.y - pageBottom;
  return up > (1 - MARGIN_SHARE) * pageHeight || up < MARGIN_SHARE * pageHeight;
}

/**
 * What a running head or footer is recognised by across pages: its text trimmed, white space
 * made one space, digits (the page numbers in it) made "#", letters in lower case.
 */
export function furnitureKey(text: string): string {
  return text.trim().replace(/\s+/g, ' ').replace(/\d+/g, '#').toLowerCase();
}

/** The keys of a page's margin lines. */
export function marginKeys(items: readonly PdfTextItem[], pageHeight: number, pageBottom = 0): Set<string> {
  return new Set(
    linesOf(items)
      .filter((line) => inMargin(line, pageHeight, pageBottom))
      .map((line) => furnitureKey(runsText(line.runs))),
  );
}

// Standard-form roman numerals only, so that words such as "mid" or "civil" are not numbers.
const ROMAN = /^m{0,4}(cm|cd|d?c{0,3})(xc|xl|l?x{0,3})(ix|iv|v?i{0,3})$/i;
const BETWEEN_DASHES = /^[-–—]\s*\d+\s*[-–—]$/;

export function isRomanNumeral(text: string): boolean {
  return text.length > 0 && ROMAN.test(text);
}

/** Whether a margin line is the page's number: its label, digits or a numeral (after "Page"), or a number between dashes. */
export function isPageNumber(text: string, pageLabel?: string): boolean {
  const trimmed = text.trim();
  if (pageLabel !== undefined && pageLabel.trim() !== '' && trimmed === pageLabel.trim()) return true;
  const rest = trimmed.replace(/^page\s*/i, '');
  if (/^\d+$/.test(rest) || isRomanNumeral(rest)) return true;
  return BETWEEN_DASHES.test(trimmed);
}
