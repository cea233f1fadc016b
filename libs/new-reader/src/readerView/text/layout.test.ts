// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { itemText, layOut, type LaidItem } from './layout';
import { addedRun, itemRun, runsText, splitRuns, type ReaderBlock, type ReaderRun } from './runs';

const para = (page: number, ...texts: string[]): ReaderBlock => ({ page, kind: 'paragraph', runs: texts.map((t, i) => itemRun(t, i)) });
const heading = (page: number, text: string): ReaderBlock => ({ page, kind: 'heading', runs: [itemRun(text, 0)] });

/** The layout in short: markers as "|n", pending and empty pages, blocks as their key and parts' pages and texts. */
const shape = (items: LaidItem[]) =>
  items.map((item) =>
    item.kind === 'marker' ? `|${item.page}` : item.kind === 'pending' || item.kind === 'empty' ? `${item.kind} ${item.page}` : `${item.key}: ${item.parts.map((p) => `[${p.page}${p.join === 'hyphen' ? '-' : ''}] ${runsText(p.runs)}`).join(' ')}`,
  );

const LONG = 'The river ran through the valley past the mill and the old stone bridge where children played, '.repeat(3).trim();

describe('layOut', () => {
  it('marks every page and keeps pages to come and pages without text as such', () => {
    const loaded = new Map([[1, [heading(1, 'Title'), para(1, 'First.')]], [3, []]]);
    expect(shape(layOut(4, loaded, true))).toEqual(['|1', '1-0: [1] Title', '1-1: [1] First.', '|2', 'pending 2', '|3', 'empty 3', '|4', 'pending 4']);
  });

  it.each<[string, ReaderBlock[], ReaderBlock[], boolean, string[]]>([
    [
      'a long paragraph that stops mid-sentence carries over the page break, without a marker',
      [para(4, LONG)],
      [para(5, 'The river'), para(5, 'Next one.')],
      true,
      ['|4', `4-0: [4] ${LONG} [5] The river`, '5-1: [5] Next one.'],
    ],
    ['a short tagline is not carried on', [para(4, 'Rivers of the world')], [para(5, 'The river')], true, ['|4', '4-0: [4] Rivers of the world', '|5', '5-0: [5] The river']],
    ['a word hyphenated over the break is rejoined', [para(4, 'the conser-')], [para(5, 'vation area.')], true, ['|4', '4-0: [4] the conser [5-] vation area.']],
    ['pages of a book that does not join them stay apart', [para(4, 'in the')], [para(5, 'valley')], false, ['|4', '4-0: [4] in the', '|5', '5-0: [5] valley']],
    ['a heading never carries on', [heading(4, 'in the')], [para(5, 'valley')], true, ['|4', '4-0: [4] in the', '|5', '5-0: [5] valley']],
  ])('%s', (_name, page4, page5, joins, expected) => {
    expect(shape(layOut(5, new Map([[4, page4], [5, page5]]), joins)).slice(6)).toEqual(expected);
  });

  it('keeps a paragraph open over a page that holds only its continuation', () => {
    const loaded = new Map([
      [1, [para(1, 'it runs from the')]],
      [2, [para(2, 'first page over the')]],
      [3, [para(3, 'second one.')]],
    ]);
    expect(shape(layOut(3, loaded, true))).toEqual(['|1', '1-0: [1] it runs from the [2] first page over the [3] second one.']);
  });

  it('ends the open paragraph at a page still to come', () => {
    const loaded = new Map([[1, [para(1, 'in the')]], [3, [para(3, 'valley')]]]);
    expect(shape(layOut(3, loaded, true))).toEqual(['|1', '1-0: [1] in the', '|2', 'pending 2', '|3', '3-0: [3] valley']);
  });

  it('leaves the loaded blocks as they were when it removes a hyphen', () => {
    const page1 = [para(1, 'the conser-')];
    layOut(2, new Map([[1, page1], [2, [para(2, 'vation')]]]), true);
    expect(runsText(page1[0].runs)).toBe('the conser-');
  });
});

describe('itemText', () => {
  it('joins parts with a space, none inside a rejoined word, and collapses white space', () => {
    const parts = [
      { page: 1, runs: [itemRun('  The  river ', 0)], join: 'space' as const },
      { page: 2, runs: [itemRun('ran by the conser', 0)], join: 'space' as const },
      { page: 3, runs: [itemRun('vation area.\n', 0)], join: 'hyphen' as const },
    ];
    expect(itemText(parts)).toBe('The river ran by the conservation area.');
  });
});

describe('splitRuns', () => {
  const runs: ReaderRun[] = [{ text: 'river', item: 2, start: 4, end: 9 }, addedRun(' '), { text: 'bank', item: 3, start: 0, end: 4 }];
  it.each<[number, string, string]>([
    [0, '', 'river bank'],
    [2, 'ri', 'ver bank'],
    [5, 'river', ' bank'],
    [6, 'river ', 'bank'],
    [10, 'river bank', ''],
  ])('at %i gives %j and %j', (at, before, after) => {
    const [a, b] = splitRuns(runs, at);
    expect([runsText(a), runsText(b)]).toEqual([before, after]);
  });

  it('keeps both halves of a cut run on their item', () => {
    expect(splitRuns(runs, 2)[0][0]).toEqual({ text: 'ri', item: 2, start: 4, end: 6 });
    expect(splitRuns(runs, 2)[1][0]).toEqual({ text: 'ver', item: 2, start: 6, end: 9 });
    const spaced = [addedRun('   ')];
    expect(splitRuns(spaced, 1)).toEqual([[{ text: ' ', item: -1, start: 0, end: 1 }], [{ text: '  ', item: -1, start: 0, end: 2 }]]);
  });
});
