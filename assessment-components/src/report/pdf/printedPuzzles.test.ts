import { describe, expect, it } from 'vitest';
import type { ElementInstance } from '../../elements/types';
import { ExportDataError } from './ExportDataError';
import { printedCountdown, printedWordSearch } from './printedPuzzles';

const wordSearch = (words: string[], extra: Record<string, unknown> = {}, id = 'ws1'): ElementInstance => ({ id, type: 'WordSearchField', extraAttributes: extra, correctAnswer: words });
const rows = (element: ElementInstance) => printedWordSearch(element).grid.letters.map((row) => row.join(''));

describe('printed word searches', () => {
  it('print the same grid for the same question, and a different one when a word is added', () => {
    const element = wordSearch(['CELL', 'NUCLEUS', 'MEMBRANE']);
    expect(rows(element)).toEqual(rows({ ...element, extraAttributes: {} }));
    expect(rows(element)).not.toEqual(rows(wordSearch(['CELL', 'NUCLEUS', 'MEMBRANE', 'VACUOLE'])));
    expect(rows(element)).not.toEqual(rows(wordSearch(['CELL', 'NUCLEUS', 'MEMBRANE'], {}, 'ws2')));
    expect(printedWordSearch(element).note).toBeUndefined();
  });

  it('keep to the fixed grid when learners get their own online, and say so', () => {
    const shuffled = wordSearch(['CELL', 'NUCLEUS'], { shuffled: true });
    expect(rows(shuffled)).toEqual(rows(shuffled));
    expect(printedWordSearch(shuffled).note).toBe('Use this printed grid. Online grids may have a different arrangement.');
  });

  it('stop the export when the words cannot fit the grid', () => {
    // Thirteen six-letter words without a shared letter, on six rows and six columns.
    const words = 'ABCDEFGHIJKLM'.split('').map((letter) => letter.repeat(6));
    const element = wordSearch(words, { gridSize: 6, allowDiagonals: false });
    expect(() => printedWordSearch(element)).toThrow(ExportDataError);
    expect(() => printedWordSearch(element)).toThrow(/^Word search ws1 cannot fit these words: [A-M]{6}/);
  });
});

describe('printed numbers puzzles', () => {
  it('print the puzzle of the element’s fixed seed, with a note when online puzzles differ', () => {
    const element: ElementInstance = { id: 'cd1', type: 'CountdownField', extraAttributes: { bigNumberCount: 1 } };
    const { puzzle, note } = printedCountdown(element);
    expect(printedCountdown({ ...element }).puzzle).toEqual(puzzle);
    expect(puzzle.numbers.filter((n) => n >= 25)).toHaveLength(1);
    expect(note).toBeUndefined();
    expect(printedCountdown({ ...element, extraAttributes: { bigNumberCount: 1, shuffled: true } })).toEqual({ puzzle, note: 'Use this printed puzzle. Online numbers and targets may differ.' });
  });
});
