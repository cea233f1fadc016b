import { describe, expect, it } from 'vitest';
import { checklistRowHeight, dateRangeText, estimateTextHeight, keepChecklistRow, keepQuestionTogether, listKindOf, listMarker, questionBlockHeight, TEXT_WIDTH } from './layoutRules';

describe('height estimates for keeping blocks on one page', () => {
  it('measure text over the Letter page’s text width', () => {
    expect(TEXT_WIDTH).toBe(492);
    // 89 characters of 5.5 points fit a line; 90 need two.
    expect([0, 1, 89, 90].map((n) => estimateTextHeight(n))).toEqual([0, 16.5, 16.5, 33]);
  });

  it.each([
    ['a short text question', { type: 'TextField', characters: 130, criteria: 2, hasBreakableContent: false }, 188, true],
    ['a word search', { type: 'WordSearchField', characters: 65, criteria: 0, hasBreakableContent: false }, 538, true],
    ['a word search with criteria reaching the limit', { type: 'WordSearchField', characters: 66, criteria: 2, hasBreakableContent: false }, 628, true],
    ['a slider question with its room for the answer', { type: 'SliderField', characters: 650, criteria: 2, hasBreakableContent: false }, 512, true],
    ['a question just under 640 points', { type: 'TextField', characters: 65 * 31, criteria: 0, hasBreakableContent: false }, 638, true],
    ['one more line reaches past it', { type: 'TextField', characters: 65 * 31 + 1, criteria: 0, hasBreakableContent: false }, 656, false],
    ['a short question holding a list', { type: 'TextField', characters: 10, criteria: 0, hasBreakableContent: true }, 98, false],
  ])('%s', (_name, measure, height, kept) => {
    expect(questionBlockHeight(measure)).toBe(height);
    expect(keepQuestionTogether(measure)).toBe(kept);
  });

  it.each([
    ['a short row', { characters: 80, paragraphs: 2, isImageElement: false, hasImageOrTable: false }, 74, true],
    ['a row of 550 points is kept', { characters: 40 * 30, paragraphs: 2, isImageElement: false, hasImageOrTable: false }, 550, true],
    ['a taller row may break', { characters: 40 * 30 + 1, paragraphs: 2, isImageElement: false, hasImageOrTable: false }, 567, false],
    ['a row holding a table may break', { characters: 10, paragraphs: 1, isImageElement: false, hasImageOrTable: true }, 47, false],
    ['an image element’s row is always kept', { characters: 40 * 40, paragraphs: 1, isImageElement: true, hasImageOrTable: true }, 710, true],
  ])('checklist: %s', (_name, row, height, kept) => {
    expect(checklistRowHeight(row)).toBe(height);
    expect(keepChecklistRow(row)).toBe(kept);
  });
});

describe('printed list markers', () => {
  it.each<[string, 'ol' | 'ul', string | null, string | null, number[], string[]]>([
    ['bullets', 'ul', null, null, [1], ['•']],
    ['digits', 'ol', null, null, [1, 10], ['1. ', '10. ']],
    ['lower letters by type, from a start', 'ol', null, 'a', [3, 26, 27], ['c. ', 'z. ', 'aa. ']],
    ['upper letters by class', 'ol', 'list upper-alpha', null, [1, 28], ['A. ', 'AB. ']],
    ['roman lists with digits', 'ol', null, 'i', [4], ['4. ']],
  ])('%s', (_name, tag, className, type, positions, expected) => {
    const kind = listKindOf(tag, className, type);
    expect(positions.map((position) => listMarker(kind, position))).toEqual(expected);
  });

  it('prints a date range with its gaps shown', () => {
    expect([dateRangeText('1/3/2026', '5/3/2026'), dateRangeText(undefined, '5/3/2026'), dateRangeText('1/3/2026', '')]).toEqual(['1/3/2026 – 5/3/2026', '? – 5/3/2026', '1/3/2026 – —']);
  });
});
