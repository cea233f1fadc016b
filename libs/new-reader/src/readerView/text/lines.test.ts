// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { textItem } from '../../testing/pdfItems';
import { linesOf, smallCapsFixed, type PdfTextItem } from './lines';
import { itemRun, runsText, type ReaderRun } from './runs';

const texts = (items: PdfTextItem[]) => linesOf(items).map((line) => runsText(line.runs));

describe('linesOf', () => {
  it.each<[string, PdfTextItem[], string[]]>([
    ['items on one baseline make one line', [textItem('The ', 72, 700), textItem('river', 92, 700)], ['The river']],
    ['an item that ends its line sends the next to a new line', [textItem('The', 72, 700, { eol: true }), textItem('river', 92, 700)], ['The', 'river']],
    [
      'a baseline more than half a size away starts a line',
      [textItem('upper', 72, 700), textItem('lower', 110, 694)],
      ['upper', 'lower'],
    ],
    ['a baseline within half a size (a superscript) stays', [textItem('x', 72, 700), textItem('2', 78, 704)], ['x2']],
    // 'The' ends at 87; a gap of 5 is more than 0.15 of the size 10, and nothing is blank there.
    ['a gap the PDF left without a space becomes a space', [textItem('The', 72, 700), textItem('river', 92, 700)], ['The river']],
    ['a gap beside written white space adds nothing', [textItem('The', 72, 700), textItem(' river', 92, 700)], ['The river']],
    ['touching items make one word', [textItem('con', 72, 700), textItem('tent', 87, 700)], ['content']],
    [
      'an empty item still ends its line',
      [textItem('first', 72, 700), textItem('', 97, 700, { eol: true }), textItem('second', 100, 700)],
      ['first', 'second'],
    ],
    ['lines of white space are dropped', [textItem(' ', 72, 700, { eol: true }), textItem('text', 72, 688)], ['text']],
  ])('%s', (_name, items, expected) => {
    expect(texts(items)).toEqual(expected);
  });

  it('keeps each run on its item and the added space apart', () => {
    const [line] = linesOf([textItem('The', 72, 700), textItem('river', 92, 700)]);
    expect(line.runs).toEqual([
      { text: 'The', item: 0, start: 0, end: 3 },
      { text: ' ', item: -1, start: 0, end: 1 },
      { text: 'river', item: 1, start: 0, end: 5 },
    ]);
  });

  it('takes the size from the transform, else the height, and keeps the larger on a line', () => {
    const rotated: PdfTextItem = { str: 'up', transform: [0, 12, -12, 0, 72, 700], width: 10, height: 0 };
    const noMatrix: PdfTextItem = { str: 'flat', transform: [0, 0, 0, 0, 72, 600], width: 10, height: 9 };
    expect(linesOf([rotated]).map((l) => l.size)).toEqual([12]);
    expect(linesOf([noMatrix]).map((l) => l.size)).toEqual([9]);
    const [mixed] = linesOf([textItem('small ', 72, 700, { size: 8 }), textItem('LARGE', 100, 700, { size: 14 })]);
    expect(mixed.size).toBe(14);
    expect(mixed.xEnd).toBe(100 + 5 * 14 * 0.5);
  });
});

describe('smallCapsFixed', () => {
  const fromItems = (...parts: string[]): ReaderRun[] => parts.map((text, i) => itemRun(text, i));
  it.each<[string, ReaderRun[], string]>([
    ['small capitals in one item per font become capitals', fromItems('re', 'C', 'ord'), 'RECORD'],
    ['capitals then lower case across fonts', fromItems('RE', 'cord'), 'RECORD'],
    ['a plural of capitals is left', fromItems('PDF', 's'), 'PDFs'],
    ['a mixed-case word inside one item is left', fromItems('iPhone'), 'iPhone'],
    ['ordinary words across items are left', fromItems('Re', 'cord'), 'Record'],
    ['an added run ends the word', [itemRun('re', 0), { text: ' ', item: -1, start: 0, end: 1 }, itemRun('Cord', 1)], 're Cord'],
    ['other characters end the word', fromItems('re-', 'Cord'), 're-Cord'],
  ])('%s', (_name, runs, expected) => {
    const fixed = smallCapsFixed(runs);
    expect(runsText(fixed)).toBe(expected);
    // Every run keeps its length and its item's characters.
    expect(fixed.map((r) => [r.item, r.start, r.end, r.text.length])).toEqual(runs.map((r) => [r.item, r.start, r.end, r.text.length]));
  });

  it('is applied to every line', () => {
    expect(texts([textItem('re', 72, 700), textItem('C', 82, 700), textItem('ord', 87, 700)])).toEqual(['RECORD']);
  });
});
