import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import '../index';
import { formElementRegistry } from '../registry';
import type { ElementInstance, FormComponentProps } from '../types';
import { generateWordSearch } from './puzzleGenerators';
import { countdownSeed, wordSearchSeed, wordSearchSize } from './gameTypes';

// These render whole questions and press through them; a busy machine needs more than the default.
vi.setConfig({ testTimeout: 15_000 });

function play(element: ElementInstance, overrides: Partial<FormComponentProps> = {}) {
  const submitValue = vi.fn();
  const Input = formElementRegistry[element.type]!.formComponent;
  const props = { elementInstance: element, questionNumber: '1', defaultValue: undefined, submitValue, isInvalid: false, isFormInitialized: true, isAutofilled: false, uploadDocs: [], ...overrides } as FormComponentProps;
  render(<Input {...props} />);
  return { submitValue, last: () => submitValue.mock.calls.at(-1)?.[1] };
}

const game = (type: string, extra: Record<string, unknown>, correctAnswer: unknown): ElementInstance => ({ id: 'g1', type, extraAttributes: { required: true, ...extra }, correctAnswer });

describe('what the games accept', () => {
  it.each([
    ['HangmanField', { solved: false, failed: true }, [true, 'ok']],
    ['HangmanField', { solved: false, failed: false }, [false, 'Finish the puzzle to answer this question']],
    ['WordSearchField', { foundWords: ['CAT'], solved: false }, [false, 'Find all the words to answer this question']],
    ['WordSearchField', { solved: true }, [true, 'ok']],
    ['CountdownField', { result: 96, solved: false }, [true, 'ok']],
    ['CountdownField', { result: null }, [false, 'Build an equation to answer this question']],
    ['CountdownField', 'nonsense', [false, 'Build an equation to answer this question']],
  ])('%s %j', (type, value, expected) => {
    const element = game(type, {}, null);
    const parsed = formElementRegistry[type]!.baseSchema(element).safeParse(value);
    expect([formElementRegistry[type]!.validate(element, value), parsed.success ? 'ok' : parsed.error.issues[0].message]).toEqual(expected);
  });
});

describe('hangman', () => {
  it('shows a phrase as two words and is solved once every distinct letter is guessed', () => {
    const { last } = play(game('HangmanField', { maxWrongGuesses: 3, hint: 'A sea creature' }, 'Sea horse'));
    expect(document.querySelectorAll('[data-hangman-word]')).toHaveLength(2);
    expect(screen.getByText('💡 Hint: A sea creature')).toBeInTheDocument();
    for (const letter of ['S', 'Z', 'E', 'A', 'H', 'O', 'R']) fireEvent.click(screen.getByRole('button', { name: `Guess ${letter}` }));
    expect(last()).toEqual({ guessedLetters: ['S', 'Z', 'E', 'A', 'H', 'O', 'R'], solved: true, failed: false, wrongGuessCount: 1 });
    expect(screen.getByText('🎉 You solved it!')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Guess Q' })).toBeDisabled();
  });

  it('fails at the limit, showing the missing letters, and draws the stages on the way', () => {
    const { submitValue } = play(game('HangmanField', { maxWrongGuesses: 3 }, 'CAT'));
    fireEvent.click(screen.getByRole('button', { name: 'Guess Z' }));
    expect(screen.getByRole('img', { name: 'Hangman drawing with 2 of 6 parts drawn' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Guess Q' }));
    expect(screen.getByRole('img', { name: 'Hangman drawing with 4 of 6 parts drawn' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Guess X' }));
    expect(submitValue).toHaveBeenLastCalledWith('g1', { guessedLetters: ['Z', 'Q', 'X'], solved: false, failed: true, wrongGuessCount: 3 });
    expect(screen.getByText('Out of guesses! The missing letters are shown in red.')).toBeInTheDocument();
    expect(screen.getByRole('img', { name: 'Hangman drawing with 6 of 6 parts drawn' })).toBeInTheDocument();
  });

  it('restores only clean letters from a saved answer, and says when there is no word', () => {
    play(game('HangmanField', {}, 'CAT'), { defaultValue: { guessedLetters: ['C', 'c', 'C', '<b>', 'A'] } });
    expect(screen.getByRole('button', { name: 'Guess C' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Guess T' })).not.toBeDisabled();
    document.body.innerHTML = '';
    play(game('HangmanField', {}, ' 42 '));
    expect(screen.getByText("This puzzle hasn't been set up yet.")).toBeInTheDocument();
  });
});

describe('word search', () => {
  const element = game('WordSearchField', { gridSize: 6, allowDiagonals: true, allowBackwards: false }, ['CAT', 'HORSE', 'ELEPHANTS']);

  it('grows the grid to the longest word and seeds it from the element', () => {
    expect(wordSearchSize(element)).toBe(9);
    expect(wordSearchSeed(element)).toBe('g1|CAT,HORSE,ELEPHANTS|9|true|false');
  });

  it('finds a word dragged forwards, and one dragged from its last letter to its first', () => {
    const grid = generateWordSearch({ words: ['CAT', 'HORSE', 'ELEPHANTS'], size: 9, allowDiagonals: true, allowBackwards: false, seed: wordSearchSeed(element) });
    const { last } = play(element);
    expect(screen.getAllByRole('gridcell').map((cell) => cell.textContent).join('')).toBe(grid.letters.flat().join(''));
    const cellOf = ({ row, col }: { row: number; col: number }) => document.querySelector(`[data-row="${row}"][data-col="${col}"]`)!;
    const drag = (from: { row: number; col: number }, to: { row: number; col: number }) => {
      const gridElement = screen.getByRole('grid');
      document.elementFromPoint = vi.fn(() => cellOf(from));
      fireEvent.pointerDown(gridElement, { clientX: 1, clientY: 1 });
      document.elementFromPoint = vi.fn(() => cellOf(to));
      fireEvent.pointerMove(gridElement, { clientX: 2, clientY: 2 });
      fireEvent.pointerUp(gridElement);
    };
    const [first, second] = grid.placements;
    drag(first.cells[0], first.cells.at(-1)!);
    expect(last()).toEqual({ foundWords: [first.word], solved: false });
    drag(second.cells.at(-1)!, second.cells[0]);
    expect(last()).toEqual({ foundWords: [first.word, second.word], solved: false });
    expect(screen.getByText(`2 of ${grid.placements.length} words found — drag across letters to select a word`)).toBeInTheDocument();
  });
});

describe('countdown', () => {
  const element = game('CountdownField', { bigNumberCount: 2 }, '');

  it('builds an equation by the rules and hits the target of a saved puzzle', () => {
    const saved = { target: 150, numbers: [100, 50, 3, 2, 1, 1], tokens: [], expression: '', result: null, solved: false };
    const { last } = play(element, { defaultValue: saved });
    const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
    press('100');
    expect(screen.getByRole('button', { name: '50' })).toBeDisabled();
    press('+');
    press('50');
    expect(last()).toMatchObject({ target: 150, expression: '100 + 50', result: 150, solved: true });
    expect(screen.getByText('🎉 Spot on! You hit the target!')).toBeInTheDocument();
    press('Remove last step');
    expect(last()).toMatchObject({ expression: '100 +', result: null, solved: false });
    press('3');
    expect(screen.getByText("You're 47 away — keep going!")).toBeInTheDocument();
  });

  it('locks a solved answer that still hits, and drops saved tokens that do not check out', () => {
    const numbers = [100, 50, 3, 2, 1, 1];
    const tokens = [{ kind: 'num', value: 100, index: 0 }, { kind: 'op', op: '+' }, { kind: 'num', value: 50, index: 1 }];
    play(element, { defaultValue: { target: 150, numbers, tokens, result: 150, solved: true } });
    expect(screen.getByRole('button', { name: 'Clear' })).toBeDisabled();
    document.body.innerHTML = '';
    play(element, { defaultValue: { target: 150, numbers, tokens: [{ kind: 'num', value: 100, index: 0 }, { kind: 'op', op: '**' }], solved: false } });
    expect(screen.getByText('Tap numbers and operators to build your equation')).toBeInTheDocument();
    expect(countdownSeed(element)).toBe('g1|countdown|2');
    expect(countdownSeed(game('CountdownField', {}, ''))).toBe('g1|countdown|2');
  });
});
