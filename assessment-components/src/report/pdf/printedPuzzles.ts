import type { ElementInstance } from '../../elements/types';
import { generateCountdown, generateWordSearch, type CountdownPuzzle, type WordSearchGrid } from '../../elements/games/puzzleGenerators';
import { countdownSeed, wordSearchSeed, wordSearchSize, wordsOf } from '../../elements/games/gameTypes';
import { ExportDataError } from './ExportDataError';

const settingsOf = (element: ElementInstance) => element.extraAttributes ?? {};

export interface PrintedWordSearch {
  grid: WordSearchGrid;
  /** Shown when learners online each get their own arrangement. */
  note?: string;
}

/**
 * The word search as paper shows it: always the grid of the element's fixed seed, so every copy
 * printed of the same question is the same. Words that do not fit stop the export.
 */
export function printedWordSearch(element: ElementInstance): PrintedWordSearch {
  const settings = settingsOf(element);
  const grid = generateWordSearch({
    words: wordsOf(element),
    size: wordSearchSize(element),
    allowDiagonals: settings.allowDiagonals !== false,
    allowBackwards: settings.allowBackwards === true,
    seed: wordSearchSeed(element),
  });
  if (grid.unplaced.length > 0) throw new ExportDataError(`Word search ${element.id} cannot fit these words: ${grid.unplaced.join(', ')}`);
  return settings.shuffled === true ? { grid, note: 'Use this printed grid. Online grids may have a different arrangement.' } : { grid };
}

/** The numbers puzzle as paper shows it, drawn from the element's fixed seed. */
export function printedCountdown(element: ElementInstance): { puzzle: CountdownPuzzle; note?: string } {
  const puzzle = generateCountdown(settingsOf(element).bigNumberCount, countdownSeed(element));
  return settingsOf(element).shuffled === true ? { puzzle, note: 'Use this printed puzzle. Online numbers and targets may differ.' } : { puzzle };
}
