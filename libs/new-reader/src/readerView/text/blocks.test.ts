// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { textItem, textLines } from '../../testing/pdfItems';
import { bodySizeOf, carriesOn, endsSentence, pageBlocks } from './blocks';
import { linesOf, type PdfTextItem } from './lines';
import { addedRun, blockText, itemRun, type ReaderBlock, type ReaderRun } from './runs';

const PAGE = { page: 3, pageHeight: 800, repeatedMargins: new Set<string>() };
const texts = (blocks: ReaderBlock[]) => blocks.map((b) => `${b.kind}: ${blockText(b)}`);
const rebuilt = (items: PdfTextItem[], options: Partial<typeof PAGE & { pageLabel: string; pageBottom: number }> = {}) =>
  texts(pageBlocks(items, { ...PAGE, ...options }));

// About 90 characters: a line set to the full width of the column.
const FULL = 'the quick brown fox jumps over the lazy dog while the slow grey cat sleeps in the warm sun';
const para = (n: number) => `${'Every word here is part of one long paragraph that runs on and on '.repeat(n)}`.trim();

describe('body size and line spacing', () => {
  it('weighs each line by its length, so a two-line heading over a short paragraph is still a heading', () => {
    const items = [
      ...textLines(['A Big', 'Title'], { top: 700, gap: 24, size: 20 }),
      ...textLines([FULL, 'and it ends here.'], { top: 640, gap: 12 }),
    ];
    expect(bodySizeOf(linesOf(items))).toBe(10);
    expect(rebuilt(items)).toEqual(['heading: A Big Title', `paragraph: ${FULL} and it ends here.`]);
  });

  it.each<[string, number, number]>([
    ['a gap of 1.4 line gaps or less continues the block', 16, 1],
    ['a larger gap starts a block', 18, 2],
  ])('%s', (_name, gap, blocks) => {
    const items = [...textLines([FULL, FULL, FULL], { top: 700 }), ...textLines([`A ${FULL}`], { top: 700 - 24 - gap })];
    expect(rebuilt(items)).toHaveLength(blocks);
  });

  it('takes the median of the body gaps, so one paragraph break does not widen the spacing', () => {
    // Gaps 12, 12, 30, 12: a median of 12 makes the 30 a break.
    const items = [...textLines([FULL, FULL, FULL], { top: 700 }), ...textLines([`A ${FULL}`, FULL], { top: 646 })];
    expect(rebuilt(items)).toHaveLength(2);
  });
});

describe('where blocks start', () => {
  it.each<[string, string[], number[], number]>([
    ['an indented line after a short line starts a paragraph', [FULL, 'short end.', 'Next paragraph'], [72, 72, 84], 2],
    ['the same indent after a full-width line does not', [FULL, FULL, 'carries on'], [72, 72, 84], 1],
    ['a small indent does not', [FULL, 'short end.', 'Next paragraph'], [72, 72, 78], 1],
  ])('%s', (_name, lines, xs, count) => {
    const items = lines.map((line, i) => textItem(line, xs[i], 700 - i * 12, { eol: true }));
    expect(rebuilt(items)).toHaveLength(count);
  });

  it('a line back up the page starts the next column', () => {
    const items = [
      ...textLines(['First column text ends here.'], { top: 120 }),
      ...textLines(['Second column starts.'], { x: 320, top: 700 }),
    ];
    expect(rebuilt(items)).toEqual(['paragraph: First column text ends here.', 'paragraph: Second column starts.']);
  });

  it('a change between heading and body size starts a block', () => {
    const items = [...textLines(['Chapter One'], { top: 720, size: 16 }), ...textLines([FULL, FULL], { top: 690 })];
    expect(rebuilt(items)).toEqual(['heading: Chapter One', `paragraph: ${FULL} ${FULL}`]);
  });
});

describe('joining lines', () => {
  it('rejoins a word hyphenated at a line end, taking the hyphen out of its run', () => {
    const [block] = pageBlocks(textLines(['conser-', 'vation of water']), PAGE);
    expect(blockText(block)).toBe('conservation of water');
    expect(block.runs).toEqual([
      { text: 'conser', item: 0, start: 0, end: 6 },
      { text: 'vation of water', item: 1, start: 0, end: 15 },
    ]);
  });

  it.each<[string, string[], string]>([
    ['a hyphen before a capital is kept, with a space', ['north-', 'East wind'], 'north- East wind'],
    ['a dash after a space is no hyphenation', ['wait -', 'then go'], 'wait - then go'],
    ['lines are joined by an added space', ['one', 'two'], 'one two'],
    ['no space is added where the line already has one', ['one ', 'two'], 'one two'],
  ])('%s', (_name, lines, expected) => {
    expect(rebuilt(textLines(lines))).toEqual([`paragraph: ${expected}`]);
  });
});

describe('drop caps', () => {
  it('put a large initial back in front of its paragraph', () => {
    const items = [textItem('H', 72, 676, { size: 40, eol: true }), ...textLines(['orse racing is a sport', 'of speed and skill.'], { x: 100, top: 700 })];
    const blocks = pageBlocks(items, PAGE);
    expect(texts(blocks)).toEqual(['paragraph: Horse racing is a sport of speed and skill.']);
    expect(blocks[0].runs[0]).toEqual({ text: 'H', item: 0, start: 0, end: 1 });
  });

  it('leave an index letter above its lower-case entries alone', () => {
    const items = [textItem('A', 72, 720, { size: 14, eol: true }), ...textLines(['apples, 12', 'arches, 40'], { top: 704, size: 9, gap: 11 })];
    expect(rebuilt(items)).toEqual(['heading: A', 'paragraph: apples, 12 arches, 40']);
  });

  it('leave a one-letter heading before a capitalised paragraph alone', () => {
    const items = [textItem('A', 72, 720, { size: 40, eol: true }), ...textLines(['Apples grow on trees.'], { top: 660 })];
    expect(rebuilt(items)).toEqual(['heading: A', 'paragraph: Apples grow on trees.']);
  });
});

describe('broken paragraphs', () => {
  const column1 = (end: string) => textLines([FULL, end], { top: 130 });
  const column2 = (start: string) => textLines([start], { x: 320, top: 700 });
  const caption = textLines(['Figure 2. The old mill by the river.'], { x: 320, top: 760, size: 8 });
  const pullQuote = textLines(['Rivers remember.'], { x: 320, top: 760, size: 16 });

  it.each<[string, PdfTextItem[], string[]]>([
    ['a paragraph carried into the next column in lower case is one paragraph', [...column1('water flows in the'), ...column2('valley below.')], [`paragraph: ${FULL} water flows in the valley below.`]],
    ['one carried on by a capital is not, on the same page', [...column1('water flows in the'), ...column2('Valley farms grow.')], [`paragraph: ${FULL} water flows in the`, 'paragraph: Valley farms grow.']],
    [
      'a caption in the middle is stepped over and stays after the paragraph',
      [...column1('water flows in the'), ...caption, ...textLines(['valley below.'], { x: 320, top: 700 })],
      [`paragraph: ${FULL} water flows in the valley below.`, 'paragraph: Figure 2. The old mill by the river.'],
    ],
    [
      'a pull quote set large is stepped over too',
      [...column1('water flows in the'), ...pullQuote, ...textLines(['valley below.'], { x: 320, top: 700 })],
      [`paragraph: ${FULL} water flows in the valley below.`, 'heading: Rivers remember.'],
    ],
    [
      'nothing is stepped over after a finished sentence',
      [...column1('water flows down.'), ...pullQuote, ...textLines(['valley below.'], { x: 320, top: 700 })],
      [`paragraph: ${FULL} water flows down.`, 'heading: Rivers remember.', 'paragraph: valley below.'],
    ],
  ])('%s', (_name, items, expected) => {
    expect(rebuilt(items)).toEqual(expected);
  });

  it('a word hyphenated over the column break is rejoined', () => {
    const blocks = pageBlocks([...column1('water flows through the conser-'), ...column2('vation area.')], PAGE);
    expect(texts(blocks)).toEqual([`paragraph: ${FULL} water flows through the conservation area.`]);
  });
});

describe('page furniture', () => {
  const body = textLines(['The body of the page.'], { top: 500 });
  it.each<[string, PdfTextItem, boolean]>([
    ['a running head repeated on the neighbours', textItem('Chapter 3 · The River', 72, 760), false],
    ['a centred page number between dashes', textItem('– 12 –', 280, 40), false],
    ['a roman page number', textItem('xii', 290, 40), false],
    ['a word that only looks like one', textItem('mid', 290, 40), true],
    ['the page label', textItem('A-3', 290, 40), false],
    ['a number inside the body', textItem('1914', 72, 400), true],
  ])('%s: kept %s', (_name, line, kept) => {
    const options = { repeatedMargins: new Set(['chapter # · the river']), pageLabel: 'A-3' };
    expect(rebuilt([...body, line], options).some((t) => t.includes(line.str))).toBe(kept);
  });

  it('measures margins from the view box, so body lines of a box that starts above 0 stay', () => {
    // The box runs from y 200 to 1000; body lines fill 300 to 900.
    const items = [
      textItem('Chapter 3 · The River', 72, 970, { eol: true }),
      ...textLines(['Top of the body.'], { top: 900 }),
      textItem('1914', 72, 830, { eol: true }),
      ...textLines(['End of the body.'], { top: 300 }),
      textItem('7', 290, 230),
    ];
    const options = { pageBottom: 200, repeatedMargins: new Set(['chapter # · the river']) };
    expect(rebuilt(items, options)).toEqual(['paragraph: Top of the body.', 'paragraph: 1914', 'paragraph: End of the body.']);
  });

  it('a page of nothing but furniture has no blocks', () => {
    expect(pageBlocks([textItem('12', 290, 40)], PAGE)).toEqual([]);
  });
});

describe('carriesOn', () => {
  const paragraph = (...runs: ReaderRun[]): ReaderBlock => ({ page: 1, kind: 'paragraph', runs });
  const long = para(4);
  it.each<[string, ReaderBlock, ReaderBlock, boolean, string | undefined]>([
    ['a hyphenated word', paragraph(itemRun('conser-', 0)), paragraph(itemRun('vation', 1)), false, 'hyphen'],
    ['a hyphen followed by a blank', paragraph(itemRun('conser- ', 0)), paragraph(itemRun('vation', 1)), false, 'hyphen'],
    ['a hyphen the rebuilding added is no hyphenation', paragraph(itemRun('conser', 0), addedRun('-')), paragraph(itemRun('vation', 1)), false, 'space'],
    ['a lower-case start', paragraph(itemRun('in the', 0)), paragraph(itemRun('valley', 1)), false, 'space'],
    ['a capital start', paragraph(itemRun('in the', 0)), paragraph(itemRun('Valley', 1)), false, undefined],
    ['a long paragraph stopped mid-sentence, across a page', paragraph(itemRun(long, 0)), paragraph(itemRun('The river', 1)), true, 'space'],
    ['the same without the page rule', paragraph(itemRun(long, 0)), paragraph(itemRun('The river', 1)), false, undefined],
    ['a long paragraph that ended its sentence', paragraph(itemRun(`${long}.”`, 0)), paragraph(itemRun('The river', 1)), true, undefined],
    ['a short tagline', paragraph(itemRun('Rivers of the world, and their stories', 0)), paragraph(itemRun('The river', 1)), true, undefined],
    ['after a heading', { page: 1, kind: 'heading', runs: [itemRun('in the', 0)] }, paragraph(itemRun('valley', 1)), true, undefined],
    ['after a blank paragraph', paragraph(itemRun('  ', 0)), paragraph(itemRun('valley', 1)), true, undefined],
  ])('%s', (_name, prev, next, midSentence, expected) => {
    expect(carriesOn(prev, next, { midSentence })).toBe(expected);
  });

  it.each([
    ['Done.', true],
    ['Done?)', true],
    ['He said “stop!”', true],
    ['Wait…', true],
    ['in the', false],
    ['a list:', false],
  ])('%j ends a sentence: %s', (text, expected) => {
    expect(endsSentence(text)).toBe(expected);
  });
});
