import { carriesOn } from './blocks';
import { runsText, withoutEndHyphen, type BlockKind, type JoinKind, type ReaderBlock, type ReaderRun } from './runs';

/** A paragraph's text from one page, and how it carries on from the part before it. */
export interface LaidPart {
  page: number;
  runs: ReaderRun[];
  join: JoinKind;
}

export type LaidItem =
  | { kind: 'marker'; page: number }
  | { kind: 'pending'; page: number }
  | { kind: 'empty'; page: number }
  | { kind: BlockKind; key: string; parts: LaidPart[] };

export type LaidBlock = Extract<LaidItem, { parts: LaidPart[] }>;

export const isLaidBlock = (item: LaidItem): item is LaidBlock => 'parts' in item;

/** Whether a page's first block carries on the paragraph the page before ended with. */
export function joinAcrossPages(prev: Pick<ReaderBlock, 'kind' | 'runs'>, next: Pick<ReaderBlock, 'kind' | 'runs'>): JoinKind | undefined {
  return carriesOn(prev, next, { midSentence: true });
}

const partsRuns = (parts: readonly LaidPart[]): ReaderRun[] => parts.flatMap((part) => part.runs);

/**
 * The pages fetched so far as one flow: each page's marker and blocks, a page still to come as
 * "pending", a page without text as "empty". Where the source joins pages, a paragraph that runs
 * over a page break stays one item with a part per page (the page's marker falls inside it).
 */
export function layOut(numPages: number, loaded: ReadonlyMap<number, readonly ReaderBlock[]>, joins: boolean): LaidItem[] {
  const items: LaidItem[] = [];
  let open: LaidBlock | undefined;
  for (let page = 1; page <= numPages; page++) {
    const blocks = loaded.get(page);
    if (!blocks || blocks.length === 0) {
      items.push({ kind: 'marker', page }, { kind: blocks ? 'empty' : 'pending', page });
      open = undefined;
      continue;
    }
    let first = 0;
    if (open && joins) {
      const join = joinAcrossPages({ kind: open.kind, runs: partsRuns(open.parts) }, blocks[0]);
      if (join) {
        if (join === 'hyphen') {
          const last = open.parts[open.parts.length - 1];
          open.parts[open.parts.length - 1] = { ...last, runs: withoutEndHyphen(last.runs) };
        }
        open.parts.push({ page, runs: [...blocks[0].runs], join });
        first = 1;
      }
    }
    if (first === 0) items.push({ kind: 'marker', page });
    for (let index = first; index < blocks.length; index++) {
      const block = blocks[index];
      const item: LaidBlock = { kind: block.kind, key: `${page}-${index}`, parts: [{ page, runs: [...block.runs], join: 'space' }] };
      items.push(item);
      open = item;
    }
  }
  return items;
}

/** The text that is translated and read: the parts joined (a space between, none inside a rejoined word), white space collapsed. */
export function itemText(parts: readonly LaidPart[]): string {
  return parts
    .map((part, index) => (index > 0 && part.join !== 'hyphen' ? ' ' : '') + runsText(part.runs))
    .join('')
    .replace(/\s+/g, ' ')
    .trim();
}
