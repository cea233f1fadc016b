import { furnitureKey, inMargin, isPageNumber } from './furniture';
import { linesOf, type PdfTextItem, type TextLine } from './lines';
import {
  addedRun,
  blockText,
  endsWithItemHyphen,
  joinRuns,
  runsText,
  withoutEndHyphen,
  type BlockKind,
  type JoinKind,
  type ReaderBlock,
  type ReaderRun,
} from './runs';

/** A heading is set more than this many times the body size. */
const HEADING_RATIO = 1.2;
/** A gap larger than this many line gaps ends a block. */
const BLOCK_GAP_RATIO = 1.4;
/** A heading's line gap is at least this many times its size. */
const HEADING_GAP_RATIO = 1.3;
/** An indent of more than this many body sizes after a short line starts a paragraph. */
const INDENT_RATIO = 0.8;
/** A line ending more than this many body sizes short of the column's edge is a short line. */
const SHORT_LINE_RATIO = 2;
/** Gaps of this many body sizes or more are not line spacing. */
const MAX_LINE_GAP_RATIO = 3;
const DEFAULT_LINE_GAP_RATIO = 1.2;
/** A paragraph this long that stops without ending a sentence carries on over a page break. */
export const LONG_PARAGRAPH = 200;
/** A byline or caption that can land inside a paragraph is at most this long. */
export const INTERRUPTION_MAX = 120;
/** How many interruptions a broken paragraph is rejoined across. */
const MAX_STEPPED_OVER = 2;

const SENTENCE_END = /[.!?…]['"‘’“”)\]]*$/;
const LOWER_ASCII_START = /^[a-z]/;

/** Whether a text ends a sentence: a full stop, "!", "?" or "…", then closing quotes or brackets. */
export function endsSentence(text: string): boolean {
  return SENTENCE_END.test(text.trimEnd());
}

/**
 * Whether `next` carries on the paragraph `prev` and how: a word hyphenated at prev's end
 * rejoined, or a space where next starts in lower case; with `midSentence`, also a long
 * paragraph stopped without ending its sentence (a page break in the middle of it).
 */
export function carriesOn(
  prev: Pick<ReaderBlock, 'kind' | 'runs'>,
  next: Pick<ReaderBlock, 'kind' | 'runs'>,
  { midSentence }: { midSentence: boolean },
): JoinKind | undefined {
  if (prev.kind !== 'paragraph' || next.kind !== 'paragraph') return undefined;
  const before = blockText(prev).trimEnd();
  const after = blockText(next).trimStart();
  if (before === '' || after === '') return undefined;
  const lowerStart = LOWER_ASCII_START.test(after);
  if (lowerStart && endsWithItemHyphen(prev.runs, true)) return 'hyphen';
  if (lowerStart) return 'space';
  if (midSentence && before.length >= LONG_PARAGRAPH && !endsSentence(before)) return 'space';
  return undefined;
}

/** The first size, in ascending order, at which the lines' weight (their trimmed length) reaches half the total. */
export function bodySizeOf(lines: readonly TextLine[]): number {
  const weighted = lines
    .map((line) => ({ size: line.size, weight: runsText(line.runs).trim().length }))
    .filter((entry) => entry.weight > 0)
    .sort((a, b) => a.size - b.size);
  const total = weighted.reduce((sum, entry) => sum + entry.weight, 0);
  let running = 0;
  for (const entry of weighted) {
    running += entry.weight;
    if (running >= total / 2) return entry.size;
  }
  return 0;
}

/** The median gap between consecutive body lines, the upper middle one for an even count. */
export function lineGapOf(lines: readonly TextLine[], isHeading: (line: TextLine) => boolean, bodySize: number): number {
  const gaps: number[] = [];
  for (let i = 1; i < lines.length; i++) {
    if (isHeading(lines[i - 1]) || isHeading(lines[i])) continue;
    const gap = lines[i - 1].y - lines[i].y;
    if (gap > 0 && gap < MAX_LINE_GAP_RATIO * bodySize) gaps.push(gap);
  }
  if (gaps.length === 0) return DEFAULT_LINE_GAP_RATIO * bodySize;
  gaps.sort((a, b) => a - b);
  return gaps[Math.floor(gaps.length / 2)];
}

interface Building {
  kind: BlockKind;
  runs: ReaderRun[];
  left: number;
  /** The baselines of its first and last lines. */
  top: number;
  bottom: number;
}

function appendLine(block: Building, line: TextLine): void {
  const lineText = runsText(line.runs);
  const blockRuns = block.runs;
  if (endsWithItemHyphen(blockRuns, false) && LOWER_ASCII_START.test(lineText)) {
    block.runs = [...withoutEndHyphen(blockRuns), ...line.runs];
  } else {
    const blankJunction = /\s$/.test(runsText(blockRuns)) || /^\s/.test(lineText);
    block.runs = blankJunction ? [...blockRuns, ...line.runs] : [...blockRuns, addedRun(' '), ...line.runs];
  }
  block.left = Math.min(block.left, line.x);
  block.bottom = line.y;
}

/**
 * Puts a large initial letter back in front of the paragraph it begins. A drop cap stands
 * beside its paragraph, its baseline level with or below the paragraph's first line; a letter
 * above the lines that follow it (an index's "A" over its entries) is a heading of its own.
 */
function withDropCaps(blocks: Building[], bodySize: number): Building[] {
  const out: Building[] = [];
  for (let i = 0; i < blocks.length; i++) {
    const block = blocks[i];
    const next = blocks[i + 1];
    const beside = next !== undefined && block.bottom <= next.top + bodySize / 2;
    if (beside && /^[A-Z]$/.test(runsText(block.runs).trim()) && next.kind === 'paragraph' && /^\p{Ll}/u.test(runsText(next.runs).trimStart())) {
      out.push({ ...next, runs: [...block.runs.filter((run) => run.text.trim() !== ''), ...next.runs] });
      i++;
    } else out.push(block);
  }
  return out;
}

/**
 * Rejoins paragraphs broken by a column break, or by a caption or byline set in the middle of
 * them: the next block, or, when the paragraph stopped mid-sentence, the one or two after short
 * blocks. The short blocks stay where they were, after the rejoined paragraph.
 */
export function rejoinBroken(blocks: readonly ReaderBlock[]): ReaderBlock[] {
  const out = [...blocks];
  for (let i = 0; i < out.length; i++) {
    if (out[i].kind !== 'paragraph') continue;
    let joined = true;
    while (joined) {
      joined = false;
      const paragraph = out[i];
      const stoppedMidSentence = !endsSentence(blockText(paragraph));
      for (let step = 0; step <= MAX_STEPPED_OVER && i + 1 + step < out.length; step++) {
        if (step > 0) {
          if (!stoppedMidSentence) break;
          if (blockText(out[i + step]).trim().length > INTERRUPTION_MAX) break;
        }
        const candidate = out[i + 1 + step];
        const join = carriesOn(paragraph, candidate, { midSentence: false });
        if (join) {
          out[i] = { ...paragraph, runs: joinRuns(paragraph.runs, candidate.runs, join) };
          out.splice(i + 1 + step, 1);
          joined = true;
          break;
        }
      }
    }
  }
  return out;
}

export interface PageBlocksOptions {
  page: number;
  pageHeight: number;
  /** The view box's lower y; margins are measured from it. */
  pageBottom?: number;
  pageLabel?: string;
  /** The margin keys of the neighbouring pages: lines with these keys are running heads or footers. */
  repeatedMargins: ReadonlySet<string>;
}

/** A PDF page's paragraphs and headings, rebuilt from its positioned text items. */
export function pageBlocks(items: readonly PdfTextItem[], options: PageBlocksOptions): ReaderBlock[] {
  const { page, pageHeight, pageBottom = 0, pageLabel, repeatedMargins } = options;
  const lines = linesOf(items).filter((line) => {
    if (!inMargin(line, pageHeight, pageBottom)) return true;
    const text = runsText(line.runs);
    return !isPageNumber(text, pageLabel) && !repeatedMargins.has(furnitureKey(text));
  });
  if (lines.length === 0) return [];

  const body = bodySizeOf(lines);
  const isHeading = (line: TextLine) => line.size > HEADING_RATIO * body;
  const lineGap = lineGapOf(lines, isHeading, body);
  const columnRight = Math.max(...lines.map((line) => line.xEnd));

  const built: Building[] = [];
  let previous: TextLine | undefined;
  for (const line of lines) {
    const kind: BlockKind = isHeading(line) ? 'heading' : 'paragraph';
    const block = built[built.length - 1];
    let starts = !block || !previous || block.kind !== kind;
    if (!starts && previous && block) {
      const gap = previous.y - line.y;
      const spacing = kind === 'heading' ? Math.max(lineGap, HEADING_GAP_RATIO * line.size) : lineGap;
      const indented =
        kind === 'paragraph' && line.x > block.left + INDENT_RATIO * body && previous.xEnd < columnRight - SHORT_LINE_RATIO * body;
      starts = gap > BLOCK_GAP_RATIO * spacing || gap < -body || indented;
    }
    if (starts) built.push({ kind, runs: [...line.runs], left: line.x, top: line.y, bottom: line.y });
    else appendLine(block!, line);
    previous = line;
  }

  return rejoinBroken(withDropCaps(built, body).map((b): ReaderBlock => ({ page, kind: b.kind, runs: b.runs })));
}
