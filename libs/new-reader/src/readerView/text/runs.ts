/**
 * Rebuilt text keeps, for every piece of it, the text item and the characters it came from, so
 * that a removed hyphen or a changed letter case never shifts the text away from the page.
 */

/**
 * A piece of a block's text. `item` is the index of the page's text item it came from and
 * `start`..`end` the characters of that item's string; text the rebuilding adds (a space joining
 * two lines) has `item` -1, `start` 0 and `end` its length. `text.length` always equals
 * `end - start`.
 */
export interface ReaderRun {
  text: string;
  item: number;
  start: number;
  end: number;
}

export type BlockKind = 'paragraph' | 'heading';

/** A paragraph or a heading of one page, in reading order. */
export interface ReaderBlock {
  page: number;
  kind: BlockKind;
  runs: ReaderRun[];
}

/** How the second half of a paragraph carries on from the first. */
export type JoinKind = 'space' | 'hyphen';

export const ADDED_ITEM = -1;

export const addedRun = (text: string): ReaderRun => ({ text, item: ADDED_ITEM, start: 0, end: text.length });

export const itemRun = (text: string, item: number): ReaderRun => ({ text, item, start: 0, end: text.length });

export const runsText = (runs: readonly ReaderRun[]): string => runs.map((run) => run.text).join('');

/** The text of a block, as the page gives it. */
export const blockText = (block: Pick<ReaderBlock, 'runs'>): string => runsText(block.runs);

const WHITE_AT_END = /\s$/;
const WHITE_AT_START = /^\s/;
const LETTER_HYPHEN_AT_END = /[A-Za-z]-$/;
const HYPHEN_AND_BLANKS_AT_END = /-\s*$/;

export const isAddedRun = (run: ReaderRun): boolean => run.item === ADDED_ITEM;

/** Whether the runs end with a word hyphenated at a line or page end: a letter and a hyphen the page wrote. */
export function endsWithItemHyphen(runs: readonly ReaderRun[], allowTrailingBlanks: boolean): boolean {
  const last = runs[runs.length - 1];
  if (!last || isAddedRun(last)) return false;
  const text = runsText(runs);
  if (allowTrailingBlanks) return LETTER_HYPHEN_AT_END.test(text.trimEnd()) && HYPHEN_AND_BLANKS_AT_END.test(last.text);
  return LETTER_HYPHEN_AT_END.test(text) && last.text.endsWith('-');
}

/**
 * The runs without the hyphen at their end (and any white space after it): the last run ends
 * that many characters earlier. A run left empty is dropped.
 */
export function withoutEndHyphen(runs: readonly ReaderRun[]): ReaderRun[] {
  const last = runs[runs.length - 1];
  if (!last || isAddedRun(last)) return [...runs];
  const match = HYPHEN_AND_BLANKS_AT_END.exec(last.text);
  if (!match) return [...runs];
  const cut = last.text.length - match[0].length;
  const kept = runs.slice(0, -1);
  if (cut > 0) kept.push({ text: last.text.slice(0, cut), item: last.item, start: last.start, end: last.start + cut });
  return kept;
}

/** The first runs followed by the second, with a space run between them unless the junction already has white space. */
export function joinedWithSpace(first: readonly ReaderRun[], second: readonly ReaderRun[]): ReaderRun[] {
  const junctionBlank = WHITE_AT_END.test(runsText(first)) || WHITE_AT_START.test(runsText(second));
  return junctionBlank || first.length === 0 || second.length === 0 ? [...first, ...second] : [...first, addedRun(' '), ...second];
}

/** The two halves joined the given way: a hyphenated word rejoined without its hyphen, or a space between. */
export function joinRuns(first: readonly ReaderRun[], second: readonly ReaderRun[], join: JoinKind): ReaderRun[] {
  return join === 'hyphen' ? [...withoutEndHyphen(first), ...second] : joinedWithSpace(first, second);
}

/**
 * Splits runs at a character offset of their joined text. A run cut in two keeps its item on
 * both sides, the second half starting that many characters further into the item; an added
 * run's halves both start at 0.
 */
export function splitRuns(runs: readonly ReaderRun[], at: number): [ReaderRun[], ReaderRun[]] {
  const before: ReaderRun[] = [];
  const after: ReaderRun[] = [];
  let offset = 0;
  for (const run of runs) {
    const length = run.text.length;
    if (offset + length <= at) before.push(run);
    else if (offset >= at) after.push(run);
    else {
      const cut = at - offset;
      const added = isAddedRun(run);
      before.push({ text: run.text.slice(0, cut), item: run.item, start: added ? 0 : run.start, end: added ? cut : run.start + cut });
      after.push({
        text: run.text.slice(cut),
        item: run.item,
        start: added ? 0 : run.start + cut,
        end: added ? length - cut : run.end,
      });
    }
    offset += length;
  }
  return [before, after];
}
