import { addedRun, itemRun, runsText, type ReaderRun } from './runs';

/** A positioned piece of a PDF page's text, as the renderer's text content gives it. */
export interface PdfTextItem {
  str: string;
  /** a, b, c, d, x, y: x and y are the baseline origin in PDF units, y pointing up. */
  transform: readonly number[];
  width: number;
  height: number;
  hasEOL?: boolean;
}

/** One printed line: its left and right ends, its baseline, its largest font size and its text. */
export interface TextLine {
  x: number;
  xEnd: number;
  y: number;
  size: number;
  runs: ReaderRun[];
}

/** An item's font size: the length of the (c, d) vector of its transform, else its height. */
export function fontSizeOf(item: PdfTextItem): number {
  const c = item.transform[2] ?? 0;
  const d = item.transform[3] ?? 0;
  return Math.hypot(c, d) || item.height || 0;
}

/** The gap, as a share of the font size, above which two items on a line are separate words. */
const WORD_GAP = 0.15;

/**
 * The page's printed lines, in the renderer's item order: an item joins the line being built
 * when the previous item did not end its line and its baseline is within half a font size of
 * the line's; a gap the PDF left without a space becomes a space.
 */
export function linesOf(items: readonly PdfTextItem[]): TextLine[] {
  const lines: TextLine[] = [];
  let line: TextLine | undefined;
  let lineEnded = true;
  items.forEach((item, index) => {
    if (item.str.length > 0) {
      const size = fontSizeOf(item);
      const x = item.transform[4] ?? 0;
      const y = item.transform[5] ?? 0;
      if (line && !lineEnded && Math.abs(y - line.y) <= Math.max(line.size, size) / 2) {
        const gap = x - line.xEnd;
        if (gap > WORD_GAP * size && !/\s$/.test(runsText(line.runs)) && !/^\s/.test(item.str)) line.runs.push(addedRun(' '));
        line.runs.push(itemRun(item.str, index));
        line.xEnd = Math.max(line.xEnd, x + item.width);
        line.size = Math.max(line.size, size);
      } else {
        line = { x, xEnd: x + item.width, y, size, runs: [itemRun(item.str, index)] };
        lines.push(line);
      }
    }
    lineEnded = item.hasEOL === true;
  });
  return lines
    .filter((l) => runsText(l.runs).trim() !== '')
    .map((l) => ({ ...l, runs: smallCapsFixed(l.runs) }));
}

const ASCII_LETTER = /[A-Za-z]/;

/** Whether a word's letters switch case the way small capitals set by switching fonts do. */
function scrambledCase(word: string): boolean {
  const tested = word.length > 1 && word.endsWith('s') ? word.slice(0, -1) : word;
  if (tested.length < 2) return false;
  return /[a-z][A-Z]/.test(tested) || /[A-Z]{2,}[a-z]/.test(tested);
}

/**
 * Small capitals made by switching fonts mid-word come out in scrambled case, one item per font
 * ("re", "C", "ord"). Such a word, spread over more than one item, is put in capitals letter by
 * letter, so every run keeps its length and its characters' places. A mixed-case word inside
 * one item (a product name) and a plural of capitals ("PDFs") are left as they are.
 */
export function smallCapsFixed(runs: readonly ReaderRun[]): ReaderRun[] {
  const texts = runs.map((run) => run.text.split(''));
  let word: { run: number; char: number }[] = [];
  const finish = () => {
    if (word.length > 1 && new Set(word.map((at) => runs[at.run].item)).size > 1) {
      const letters = word.map((at) => texts[at.run][at.char]).join('');
      if (scrambledCase(letters)) for (const at of word) texts[at.run][at.char] = texts[at.run][at.char].toUpperCase();
    }
    word = [];
  };
  runs.forEach((run, r) => {
    if (run.item < 0) return finish();
    texts[r].forEach((char, c) => {
      if (ASCII_LETTER.test(char)) word.push({ run: r, char: c });
      else finish();
    });
  });
  finish();
  return runs.map((run, r) => {
    const text = texts[r].join('');
    return text === run.text ? run : { ...run, text };
  });
}
