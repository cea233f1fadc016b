import { Button, cn } from '@quillmere/ui';
import { Delete } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { z } from 'zod';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView } from '../../question-views/QuestionReviewView';
import { AnswerGuide } from '../inputs/AnswerGuide';
import { constructQuestion, isRequired, settingsOf } from '../inputRule';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { CelebrationArea } from './Celebration';
import {
  COUNTDOWN_OPERATORS,
  HANGMAN_KEY_ROWS,
  canAppend,
  cellsOnLine,
  evaluateTokens,
  expressionOf,
  formatCountdownValue,
  generateCountdown,
  generateWordSearch,
  hangmanState,
  hitsTarget,
  randomSeed,
  readGuessedLetters,
  readSavedTokens,
  wordOnLine,
  type CountdownToken,
  type GridCell,
} from './puzzleGenerators';

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);

/** The slots every game leaves to the shared views. */
export const GAME_DEFAULTS = { gradingComponent: QuestionGradingView, reviewComponent: QuestionReviewView, trainerGuideComponent: AnswerGuide } as const;

/** A game's check when required: the answer is an object meeting `done`. */
export function gameChecks(done: (answer: Record<string, unknown>) => boolean, message: string) {
  const passes = (value: unknown) => isObject(value) && done(value);
  return {
    validate: (element: ElementInstance, value: unknown) => !isRequired(element) || passes(value),
    baseSchema: (element: ElementInstance) => (isRequired(element) ? z.unknown().refine(passes, message) : z.unknown()),
  };
}

/** Keeps the shown invalid mark until the next move. */
function useInvalidMark(isInvalid: boolean) {
  const [invalid, setInvalid] = useState(false);
  useEffect(() => {
    if (isInvalid) setInvalid(true);
  }, [isInvalid]);
  return [invalid, () => setInvalid(false)] as const;
}

const Message = ({ children, tone = 'muted' }: { children: string; tone?: 'muted' | 'win' | 'lose' }) => (
  <p role="status" className={cn('qm-m-0 qm-text-sm', tone === 'muted' && 'qm-text-muted-foreground', tone === 'win' && 'qm-font-semibold qm-text-emerald-700', tone === 'lose' && 'qm-font-medium qm-text-red-700')}>
    {children}
  </p>
);

// ---- Hangman ----

function HangmanDrawing({ stage, failed }: { stage: number; failed: boolean }) {
  const part = (index: number) => stage > index;
  const stroke = { stroke: 'currentColor', strokeWidth: 4, strokeLinecap: 'round' as const, fill: 'none' };
  return (
    <svg viewBox="0 0 160 180" role="img" aria-label={`Hangman drawing with ${stage} of 6 parts drawn`} className="qm-h-44 qm-w-40 qm-shrink-0 qm-text-foreground">
      <path d="M20 170 H110 M45 170 V15 H115 V35" {...stroke} className="qm-text-muted-foreground" />
      {part(0) && <circle cx="115" cy="50" r="15" {...stroke} />}
      {part(0) && failed && <path d="M107 44 l6 6 m0 -6 l-6 6 M117 44 l6 6 m0 -6 l-6 6" {...stroke} strokeWidth={2} />}
      {part(1) && <path d="M115 65 V115" {...stroke} />}
      {part(2) && <path d="M115 78 L95 100" {...stroke} />}
      {part(3) && <path d="M115 78 L135 100" {...stroke} />}
      {part(4) && <path d="M115 115 L98 145" {...stroke} />}
      {part(5) && <path d="M115 115 L132 145" {...stroke} />}
    </svg>
  );
}

function HangmanInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid } = props;
  const settings = settingsOf(element);
  const saved = isObject(defaultValue) ? defaultValue.guessedLetters : undefined;
  const [guessed, setGuessed] = useState(() => readGuessedLetters(saved));
  const shownSaved = useRef(defaultValue);
  if (shownSaved.current !== defaultValue) {
    shownSaved.current = defaultValue;
    setGuessed(readGuessedLetters(saved));
  }
  const [invalid, clearInvalid] = useInvalidMark(isInvalid);
  const [burst, setBurst] = useState(0);
  const state = hangmanState(element.correctAnswer, guessed, settings.maxWrongGuesses);
  const over = state.solved || state.failed;

  const guess = (letter: string) => {
    if (isAutofilled || over || guessed.includes(letter) || state.letters.size === 0) return;
    const next = [...guessed, letter];
    const after = hangmanState(element.correctAnswer, next, settings.maxWrongGuesses);
    setGuessed(next);
    clearInvalid();
    if (after.solved) setBurst((count) => count + 1);
    submitValue(element.id, { guessedLetters: next, solved: after.solved, failed: after.failed, wrongGuessCount: after.wrong.length });
  };

  const hint = typeof settings.hint === 'string' ? settings.hint.trim() : '';
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <CelebrationArea burst={burst}>
        {state.letters.size === 0 ? (
          <Message>This puzzle hasn't been set up yet.</Message>
        ) : (
          <div className="qm-flex qm-flex-col qm-gap-4">
            {hint && <p className="qm-m-0 qm-text-sm">💡 Hint: {hint}</p>}
            <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-6">
              <HangmanDrawing stage={state.stage} failed={state.failed} />
              <div className="qm-flex qm-flex-wrap qm-gap-x-6 qm-gap-y-3" aria-label="The word">
                {state.word.split(' ').map((word, wordIndex) => (
                  <div key={wordIndex} data-hangman-word={wordIndex} className="qm-flex qm-gap-1">
                    {[...word].map((char, index) => {
                      const guessable = char >= 'A' && char <= 'Z';
                      const shown = !guessable || guessed.includes(char);
                      const missing = guessable && !shown && state.failed;
                      return (
                        <span
                          key={index}
                          className={cn(
                            'qm-flex qm-h-10 qm-w-8 qm-items-end qm-justify-center qm-border-b-2 qm-pb-1 qm-text-xl qm-font-bold qm-uppercase',
                            missing ? 'qm-border-red-300 qm-text-red-600' : 'qm-border-foreground/60',
                          )}
                        >
                          {shown || missing ? char : ' '}
                        </span>
                      );
                    })}
                  </div>
                ))}
              </div>
            </div>
            {!over && (
              <p className="qm-m-0 qm-text-sm" aria-label={`Guesses left: ${state.limit - state.wrong.length} of ${state.limit}`}>
                Guesses left: {'❤️'.repeat(Math.max(state.limit - state.wrong.length, 0))}
                {'🤍'.repeat(Math.min(state.wrong.length, state.limit))}
              </p>
            )}
            {state.solved && <Message tone="win">🎉 You solved it!</Message>}
            {state.failed && <Message tone="lose">Out of guesses! The missing letters are shown in red.</Message>}
            <div className="qm-flex qm-flex-col qm-items-center qm-gap-1.5" role="group" aria-label="Letters">
              {HANGMAN_KEY_ROWS.map((row) => (
                <div key={row} className="qm-flex qm-gap-1.5">
                  {[...row].map((letter) => {
                    const used = guessed.includes(letter);
                    return (
                      <Button
                        key={letter}
                        type="button"
                        variant="outline"
                        size="sm"
                        aria-label={`Guess ${letter}`}
                        disabled={used || over || isAutofilled}
                        onClick={() => guess(letter)}
                        className={cn('qm-h-9 qm-w-8 qm-p-0 qm-font-semibold', used && (state.letters.has(letter) ? 'qm-bg-emerald-100 qm-text-emerald-900' : 'qm-bg-muted qm-text-muted-foreground qm-line-through'))}
                      >
                        {letter}
                      </Button>
                    );
                  })}
                </div>
              ))}
            </div>
          </div>
        )}
      </CelebrationArea>
    </QuestionFrame>
  );
}

export const hangmanDefinition: FormElementDefinition = {
  type: 'HangmanField',
  construct: constructQuestion('HangmanField', { hint: '', maxWrongGuesses: 6 }, ''),
  designerBtnElement: { label: 'Hangman', category: 'experimental' },
  formComponent: HangmanInput,
  ...GAME_DEFAULTS,
  ...gameChecks((answer) => answer.solved === true || answer.failed === true, 'Finish the puzzle to answer this question'),
};

// ---- Word search ----

/** The words to find, as the question stores them. */
export const wordsOf = (element: ElementInstance) => (Array.isArray(element.correctAnswer) ? element.correctAnswer.filter((word): word is string => typeof word === 'string' && word !== '') : []);

/** The grid's size: `gridSize` (12 when unset, kept within 6..20), grown to the longest word. */
export function wordSearchSize(element: ElementInstance): number {
  const setting = settingsOf(element).gridSize;
  const size = typeof setting === 'number' && Number.isFinite(setting) && setting > 0 ? Math.min(Math.max(Math.floor(setting), 6), 20) : 12;
  return Math.max(size, ...wordsOf(element).map((word) => word.length));
}

/** The seed of a fixed grid: the same for every learner and visit. */
export function wordSearchSeed(element: ElementInstance): string {
  const settings = settingsOf(element);
  return `${element.id}|${wordsOf(element).join(',')}|${wordSearchSize(element)}|${settings.allowDiagonals !== false}|${settings.allowBackwards === true}`;
}

const sameCell = (a: GridCell, b: GridCell) => a.row === b.row && a.col === b.col;

function WordSearchInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid } = props;
  const settings = settingsOf(element);
  const [mountSeed] = useState(randomSeed);
  const seed = settings.shuffled === true ? mountSeed : wordSearchSeed(element);
  const words = wordsOf(element);
  const size = wordSearchSize(element);
  const grid = useMemo(
    () => generateWordSearch({ words, size, allowDiagonals: settings.allowDiagonals !== false, allowBackwards: settings.allowBackwards === true, seed }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the words' content decides, not the list's identity
    [words.join(','), size, settings.allowDiagonals, settings.allowBackwards, seed],
  );
  const placed = grid.placements.map((placement) => placement.word);
  const readFound = (value: unknown) => (isObject(value) && Array.isArray(value.foundWords) ? value.foundWords.filter((word): word is string => placed.includes(word as string)) : []);
  const [found, setFound] = useState(() => readFound(defaultValue));
  const shownSaved = useRef(defaultValue);
  if (shownSaved.current !== defaultValue) {
    shownSaved.current = defaultValue;
    setFound(readFound(defaultValue));
  }
  const [invalid, clearInvalid] = useInvalidMark(isInvalid);
  const [burst, setBurst] = useState(0);
  const [selection, setSelection] = useState<{ start: GridCell; cells: GridCell[] } | null>(null);
  const solved = placed.length > 0 && placed.every((word) => found.includes(word));
  const foundCells = grid.placements.filter((placement) => found.includes(placement.word)).flatMap((placement) => placement.cells);

  const cellAt = (event: ReactPointerEvent): GridCell | undefined => {
    const target = document.elementFromPoint(event.clientX, event.clientY)?.closest<HTMLElement>('[data-cell]');
    if (!target) return undefined;
    return { row: Number(target.dataset.row), col: Number(target.dataset.col) };
  };
  const finish = () => {
    if (!selection) return;
    const word = wordOnLine(grid, selection.cells, found);
    setSelection(null);
    if (!word) return;
    const next = [...found, word];
    const done = placed.every((candidate) => next.includes(candidate));
    setFound(next);
    clearInvalid();
    if (done) setBurst((count) => count + 1);
    submitValue(element.id, { foundWords: next, solved: done });
  };

  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <CelebrationArea burst={burst}>
        {placed.length === 0 ? (
          <Message>This puzzle hasn't been set up yet.</Message>
        ) : (
          <div className="qm-flex qm-flex-col qm-gap-3">
            {solved ? <Message tone="win">{`🎉 You found all ${placed.length} words!`}</Message> : <Message>{`${found.length} of ${placed.length} words found — drag across letters to select a word`}</Message>}
            <div className="qm-flex qm-flex-wrap qm-items-start qm-gap-6">
              <div
                role="grid"
                aria-label="Word search"
                data-word-grid=""
                className="qm-grid qm-touch-none qm-select-none qm-gap-0.5 qm-rounded-lg qm-border qm-bg-card qm-p-2"
                style={{ gridTemplateColumns: `repeat(${size}, minmax(0, 1fr))`, width: `min(100%, ${size * 2.25}rem)` }}
                onPointerDown={(event) => {
                  if (isAutofilled || solved) return;
                  const cell = cellAt(event);
                  if (!cell) return;
                  (event.target as Element).releasePointerCapture?.(event.pointerId);
                  setSelection({ start: cell, cells: [cell] });
                }}
                onPointerMove={(event) => {
                  if (!selection) return;
                  const cell = cellAt(event);
                  if (cell) setSelection({ start: selection.start, cells: cellsOnLine(selection.start, cell) });
                }}
                onPointerUp={finish}
                onPointerLeave={finish}
              >
                {grid.letters.map((line, row) =>
                  line.map((letter, col) => {
                    const cell = { row, col };
                    const selected = selection?.cells.some((held) => sameCell(held, cell));
                    const isFound = foundCells.some((held) => sameCell(held, cell));
                    return (
                      <div
                        key={`${row}-${col}`}
                        role="gridcell"
                        data-cell=""
                        data-row={row}
                        data-col={col}
                        className={cn(
                          'qm-flex qm-aspect-square qm-items-center qm-justify-center qm-rounded qm-text-sm qm-font-semibold qm-uppercase sm:qm-text-base',
                          selected ? 'qm-bg-sky-500 qm-text-white' : isFound ? 'qm-bg-emerald-200 qm-text-emerald-950' : 'qm-text-foreground',
                          !isAutofilled && !solved && 'qm-cursor-pointer',
                        )}
                      >
                        {letter}
                      </div>
                    );
                  }),
                )}
              </div>
              <ul aria-label="Words to find" className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0 qm-text-sm">
                {placed.map((word) => (
                  <li key={word} data-found={found.includes(word) || undefined} className={cn('qm-font-medium qm-tracking-wide', found.includes(word) && 'qm-text-muted-foreground qm-line-through')}>
                    {word}
                  </li>
                ))}
              </ul>
            </div>
          </div>
        )}
      </CelebrationArea>
    </QuestionFrame>
  );
}

export const wordSearchDefinition: FormElementDefinition = {
  type: 'WordSearchField',
  construct: constructQuestion('WordSearchField', { gridSize: 12, allowDiagonals: true, allowBackwards: false, shuffled: false, words: '' }, []),
  designerBtnElement: { label: 'Word Search', category: 'experimental' },
  formComponent: WordSearchInput,
  ...GAME_DEFAULTS,
  ...gameChecks((answer) => answer.solved === true, 'Find all the words to answer this question'),
};

// ---- Countdown numbers ----

/** The seed of a fixed numbers puzzle, shared with its printed form. */
export const countdownSeed = (element: ElementInstance) => {
  const count = settingsOf(element).bigNumberCount;
  return `${element.id}|countdown|${typeof count === 'number' && Number.isFinite(count) ? count : 2}`;
};

/** The puzzle a learner plays: the one saved with their answer when it holds one, else the drawn one. */
export function countdownPuzzleOf(element: ElementInstance, saved: unknown, seed: string) {
  if (isObject(saved) && Array.isArray(saved.numbers) && saved.numbers.every((n) => typeof n === 'number' && Number.isFinite(n)) && typeof saved.target === 'number' && Number.isFinite(saved.target)) {
    return { target: saved.target, numbers: saved.numbers as number[] };
  }
  return generateCountdown(settingsOf(element).bigNumberCount, seed);
}

function CountdownInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid } = props;
  const [mountSeed] = useState(randomSeed);
  const seed = settingsOf(element).shuffled === true ? mountSeed : countdownSeed(element);
  const { target, numbers } = useMemo(() => countdownPuzzleOf(element, defaultValue, seed), [element, defaultValue, seed]);
  const savedTokens = isObject(defaultValue) ? defaultValue.tokens : undefined;
  const [tokens, setTokens] = useState<CountdownToken[]>(() => readSavedTokens(savedTokens, numbers));
  const shownSaved = useRef(defaultValue);
  if (shownSaved.current !== defaultValue) {
    shownSaved.current = defaultValue;
    setTokens(readSavedTokens(savedTokens, numbers));
  }
  const [invalid, clearInvalid] = useInvalidMark(isInvalid);
  const [burst, setBurst] = useState(0);
  const result = evaluateTokens(tokens);
  const hit = hitsTarget(result, target);
  const locked = isAutofilled || (isObject(defaultValue) && defaultValue.solved === true && hit);

  const change = (next: CountdownToken[]) => {
    if (locked) return;
    const value = evaluateTokens(next);
    const nowHit = hitsTarget(value, target);
    if (nowHit && !hit) setBurst((count) => count + 1);
    setTokens(next);
    clearInvalid();
    submitValue(element.id, { target, numbers, tokens: next, expression: expressionOf(next), result: value, solved: nowHit });
  };
  const add = (token: CountdownToken) => {
    if (canAppend(tokens, token)) change([...tokens, token]);
  };

  let message: string;
  if (tokens.length === 0) message = 'Tap numbers and operators to build your equation';
  else message = result === null ? expressionOf(tokens) : `${expressionOf(tokens)} = ${formatCountdownValue(result)}`;
  const key = 'qm-h-11 qm-min-w-11 qm-text-base qm-font-semibold';
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <CelebrationArea burst={burst}>
        <div className="qm-flex qm-flex-col qm-gap-3">
          <div className="qm-flex qm-items-center qm-gap-3">
            <span className="qm-text-sm qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">Target</span>
            <span data-countdown-target="" className="qm-rounded-lg qm-bg-slate-900 qm-px-4 qm-py-1.5 qm-text-3xl qm-font-bold qm-tabular-nums qm-text-amber-300">
              {target}
            </span>
          </div>
          <div className="qm-flex qm-flex-wrap qm-gap-2" role="group" aria-label="Numbers">
            {numbers.map((value, index) => {
              const token: CountdownToken = { kind: 'num', value, index };
              const used = tokens.some((held) => held.kind === 'num' && held.index === index);
              return (
                <Button key={index} type="button" variant={used ? 'secondary' : 'outline'} disabled={locked || !canAppend(tokens, token)} onClick={() => add(token)} className={cn(key, 'qm-px-3', used && 'qm-line-through')} data-number-index={index}>
                  {value}
                </Button>
              );
            })}
          </div>
          <div className="qm-flex qm-flex-wrap qm-gap-2" role="group" aria-label="Operators">
            {COUNTDOWN_OPERATORS.map((op) => (
              <Button key={op} type="button" variant="outline" aria-label={op === '-' ? '−' : op} disabled={locked || !canAppend(tokens, { kind: 'op', op })} onClick={() => add({ kind: 'op', op })} className={key}>
                {op === '-' ? '−' : op}
              </Button>
            ))}
            <Button type="button" variant="outline" disabled={locked || !canAppend(tokens, { kind: 'paren', open: true })} onClick={() => add({ kind: 'paren', open: true })} className={key}>
              (
            </Button>
            <Button type="button" variant="outline" disabled={locked || !canAppend(tokens, { kind: 'paren', open: false })} onClick={() => add({ kind: 'paren', open: false })} className={key}>
              )
            </Button>
            <Button type="button" variant="outline" aria-label="Remove last step" disabled={locked || tokens.length === 0} onClick={() => change(tokens.slice(0, -1))} className={key}>
              <Delete className="qm-h-4 qm-w-4" aria-hidden />
            </Button>
            <Button type="button" variant="ghost" disabled={locked || tokens.length === 0} onClick={() => change([])} className="qm-h-11">
              Clear
            </Button>
          </div>
          <p data-countdown-expression="" className="qm-m-0 qm-min-h-8 qm-rounded-md qm-bg-muted qm-px-3 qm-py-1.5 qm-text-lg qm-tabular-nums">
            {message}
          </p>
          {tokens.length > 0 && result !== null && (hit ? <Message tone="win">🎉 Spot on! You hit the target!</Message> : <Message>{`You're ${formatCountdownValue(Math.abs(target - result))} away — keep going!`}</Message>)}
        </div>
      </CelebrationArea>
    </QuestionFrame>
  );
}

export const countdownDefinition: FormElementDefinition = {
  type: 'CountdownField',
  construct: constructQuestion('CountdownField', { bigNumberCount: 2, shuffled: false }, ''),
  designerBtnElement: { label: 'Countdown Numbers', category: 'experimental' },
  formComponent: CountdownInput,
  ...GAME_DEFAULTS,
  ...gameChecks((answer) => typeof answer.result === 'number', 'Build an equation to answer this question'),
};

for (const definition of [hangmanDefinition, wordSearchDefinition, countdownDefinition]) registerFormElement(definition);
