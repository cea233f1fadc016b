/**
 * The seeded puzzle generators. Everything here is deterministic for a given seed text, so a
 * grid or a numbers puzzle drawn from the element's own seed is the same for every learner, on
 * every visit, and in the printed puzzle.
 */

/** The 32-bit hash of a seed text (no final mixing step: the draws depend on that). */
export function seedHash(text: string): number {
  let h = 1779033703 ^ text.length;
  for (let i = 0; i < text.length; i += 1) {
    h = Math.imul(h ^ text.charCodeAt(i), 3432918353);
    h = (h << 13) | (h >>> 19);
  }
  return h >>> 0;
}

/** A source of numbers in [0, 1) drawn with Mulberry32 from the hash of the seed text. */
export function seededRandom(seed: string): () => number {
  let state = seedHash(seed);
  return () => {
    state = (state + 1831565813) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** Fisher-Yates on a copy, from the last index down to 1: one draw per index. */
export function seededShuffle<T>(items: readonly T[], random: () => number): T[] {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

/** A random base-36 seed, for puzzles drawn afresh on each showing. */
export const randomSeed = () => Math.random().toString(36).slice(2);

// ---- Word search ----

export interface GridCell {
  row: number;
  col: number;
}

export interface WordPlacement {
  word: string;
  cells: GridCell[];
}

export interface WordSearchGrid {
  letters: string[][];
  placements: WordPlacement[];
  unplaced: string[];
}

export interface WordSearchOptions {
  words: readonly string[];
  size: number;
  allowDiagonals: boolean;
  allowBackwards: boolean;
  seed: string;
}

const TRIES_PER_WORD = 300;

/** The directions a word may run in: right, down, the two diagonals, then the reverse of each. */
export function wordDirections(allowDiagonals: boolean, allowBackwards: boolean): Array<[number, number]> {
  const directions: Array<[number, number]> = [
    [0, 1],
    [1, 0],
  ];
  if (allowDiagonals) directions.push([1, 1], [1, -1]);
  if (allowBackwards) for (const [dr, dc] of [...directions]) directions.push([-dr, -dc]);
  return directions;
}

/** The first and last start index along one axis that keep a word of `length` inside the grid. */
function startRange(step: number, length: number, size: number): [number, number] {
  const span = (length - 1) * Math.abs(step);
  return step < 0 ? [span, size - 1] : [0, size - 1 - span];
}

export function generateWordSearch({ words, size, allowDiagonals, allowBackwards, seed }: WordSearchOptions): WordSearchGrid {
  const random = seededRandom(seed);
  const directions = wordDirections(allowDiagonals, allowBackwards);
  const letters: string[][] = Array.from({ length: size }, () => Array.from({ length: size }, () => ''));
  const placements: WordPlacement[] = [];
  const unplaced: string[] = [];
  // Longest first; Array.prototype.sort is stable, so equal lengths keep their order.
  const order = words.filter((word) => typeof word === 'string' && word !== '').sort((a, b) => b.length - a.length);
  for (const word of order) {
    let placed = false;
    for (let attempt = 0; attempt < TRIES_PER_WORD && !placed; attempt += 1) {
      const [dr, dc] = directions[Math.floor(random() * directions.length)];
      const [rowMin, rowMax] = startRange(dr, word.length, size);
      const [colMin, colMax] = startRange(dc, word.length, size);
      if (rowMin > rowMax || colMin > colMax) continue;
      const row = rowMin + Math.floor(random() * (rowMax - rowMin + 1));
      const col = colMin + Math.floor(random() * (colMax - colMin + 1));
      const cells = Array.from(word, (_, index) => ({ row: row + dr * index, col: col + dc * index }));
      if (!cells.every((cell, index) => letters[cell.row][cell.col] === '' || letters[cell.row][cell.col] === word[index])) continue;
      cells.forEach((cell, index) => (letters[cell.row][cell.col] = word[index]));
      placements.push({ word, cells });
      placed = true;
    }
    if (!placed) unplaced.push(word);
  }
  for (const line of letters) for (let col = 0; col < size; col += 1) if (line[col] === '') line[col] = String.fromCharCode(65 + Math.floor(random() * 26));
  return { letters, placements, unplaced };
}

/**
 * The words of a word search from the authoring text: one per line, only the letters A to Z kept
 * and upper-cased, at least two letters, each word once.
 */
export function wordListFromText(text: string): string[] {
  const words: string[] = [];
  for (const line of text.split(/\r?\n/)) {
    const word = line.replace(/[^A-Za-z]/g, '').toUpperCase();
    if (word.length >= 2 && !words.includes(word)) words.push(word);
  }
  return words;
}

/** The cells from `start` to `end` when they lie on one row, column or exact diagonal; else only the start. */
export function cellsOnLine(start: GridCell, end: GridCell): GridCell[] {
  const dr = end.row - start.row;
  const dc = end.col - start.col;
  if (dr !== 0 && dc !== 0 && Math.abs(dr) !== Math.abs(dc)) return [start];
  const steps = Math.max(Math.abs(dr), Math.abs(dc));
  return Array.from({ length: steps + 1 }, (_, index) => ({ row: start.row + Math.sign(dr) * index, col: start.col + Math.sign(dc) * index }));
}

/** The placed word a line of cells spells, forwards or backwards, that is not found yet. */
export function wordOnLine(grid: WordSearchGrid, cells: readonly GridCell[], found: readonly string[]): string | undefined {
  if (cells.length < 2) return undefined;
  const forwards = cells.map((cell) => grid.letters[cell.row]?.[cell.col] ?? '').join('');
  const backwards = [...forwards].reverse().join('');
  return grid.placements.find((placement) => !found.includes(placement.word) && (placement.word === forwards || placement.word === backwards))?.word;
}

// ---- Countdown numbers ----

export type CountdownOperator = '+' | '-' | '×' | '÷';
export const COUNTDOWN_OPERATORS: readonly CountdownOperator[] = ['+', '-', '×', '÷'];

export interface CountdownPuzzle {
  target: number;
  numbers: number[];
  solution?: string;
}

const BIG_NUMBERS = [25, 50, 75, 100];
const SMALL_NUMBERS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
const PUZZLE_TRIES = 200;

/** How many big numbers a puzzle takes: 2 when unset, and never outside 0..4. */
export function bigNumberCountOf(value: unknown): number {
  const count = typeof value === 'number' && Number.isFinite(value) ? Math.floor(value) : 2;
  return Math.min(Math.max(count, 0), 4);
}

function applyStep(value: number, op: CountdownOperator, g: number): number | undefined {
  switch (op) {
    case '+':
      return value + g;
    case '×':
      return g > 1 && value * g <= 2000 ? value * g : undefined;
    case '-':
      return value - g > 0 ? value - g : undefined;
    case '÷':
      return g > 1 && value % g === 0 ? value / g : undefined;
  }
}

export function generateCountdown(bigNumberCount: unknown, seed: string): CountdownPuzzle {
  const random = seededRandom(seed);
  const k = bigNumberCountOf(bigNumberCount);
  // Both piles are shuffled whatever k is, so the draws that follow do not depend on it.
  const big = seededShuffle(BIG_NUMBERS, random).slice(0, k);
  const small = seededShuffle(SMALL_NUMBERS, random).slice(0, 6 - k);
  const numbers = [...big, ...small];
  for (let attempt = 0; attempt < PUZZLE_TRIES; attempt += 1) {
    const pool = seededShuffle(numbers, random);
    const count = 3 + Math.floor(random() * 3);
    let value = pool[0];
    let solution = String(pool[0]);
    for (const g of pool.slice(1, count)) {
      for (const op of seededShuffle(COUNTDOWN_OPERATORS, random)) {
        const next = applyStep(value, op, g);
        if (next === undefined) continue;
        value = next;
        solution = `(${solution} ${op} ${g})`;
        break;
      }
    }
    if (value >= 100 && value <= 999 && !numbers.includes(value)) return { target: value, numbers, solution };
  }
  return { target: 100 + Math.floor(random() * 900), numbers };
}

export type CountdownToken = { kind: 'num'; value: number; index: number } | { kind: 'op'; op: CountdownOperator } | { kind: 'paren'; open: boolean };

const openCount = (tokens: readonly CountdownToken[]) => tokens.reduce((depth, token) => (token.kind === 'paren' ? depth + (token.open ? 1 : -1) : depth), 0);

/** Whether a token may follow the ones already placed. */
export function canAppend(tokens: readonly CountdownToken[], token: CountdownToken): boolean {
  const last = tokens[tokens.length - 1];
  const afterValue = last !== undefined && (last.kind === 'num' || (last.kind === 'paren' && !last.open));
  if (token.kind === 'num') {
    if (tokens.some((held) => held.kind === 'num' && held.index === token.index)) return false;
    return !afterValue;
  }
  if (token.kind === 'op') return afterValue;
  if (token.open) return !afterValue;
  return afterValue && openCount(tokens) > 0;
}

export const expressionOf = (tokens: readonly CountdownToken[]) =>
  tokens.map((token) => (token.kind === 'num' ? String(token.value) : token.kind === 'op' ? token.op : token.open ? '(' : ')')).join(' ');

/**
 * The value of a complete equation, "×" and "÷" before "+" and "-", left to right, with
 * bracketed groups; null for an incomplete one, a division by zero or tokens left over.
 */
export function evaluateTokens(tokens: readonly CountdownToken[]): number | null {
  if (tokens.length === 0) return null;
  let depth = 0;
  for (const token of tokens) {
    if (token.kind === 'paren') depth += token.open ? 1 : -1;
    if (depth < 0) return null;
  }
  const last = tokens[tokens.length - 1];
  if (depth !== 0 || !(last.kind === 'num' || (last.kind === 'paren' && !last.open))) return null;

  let position = 0;
  const fail = Symbol('fail');
  const factor = (): number => {
    const token = tokens[position];
    if (token?.kind === 'num') {
      position += 1;
      return token.value;
    }
    if (token?.kind === 'paren' && token.open) {
      position += 1;
      const inner = sum();
      const close = tokens[position];
      if (close?.kind !== 'paren' || close.open) throw fail;
      position += 1;
      return inner;
    }
    throw fail;
  };
  const product = (): number => {
    let value = factor();
    for (let token = tokens[position]; token?.kind === 'op' && (token.op === '×' || token.op === '÷'); token = tokens[position]) {
      position += 1;
      const right = factor();
      if (token.op === '÷' && right === 0) throw fail;
      value = token.op === '×' ? value * right : value / right;
    }
    return value;
  };
  const sum = (): number => {
    let value = product();
    for (let token = tokens[position]; token?.kind === 'op' && (token.op === '+' || token.op === '-'); token = tokens[position]) {
      position += 1;
      const right = product();
      value = token.op === '+' ? value + right : value - right;
    }
    return value;
  };
  try {
    const value = sum();
    return position === tokens.length && Number.isFinite(value) ? value : null;
  } catch (error) {
    if (error === fail) return null;
    throw error;
  }
}

/** Whole numbers when within 1e-9 of one, else two decimals. */
export const formatCountdownValue = (value: number) => (Math.abs(value - Math.round(value)) < 1e-9 ? String(Math.round(value)) : value.toFixed(2));

export const hitsTarget = (value: number | null, target: number) => value !== null && Math.abs(value - target) < 1e-9;

/**
 * Saved tokens, used only when every one is well formed for the puzzle: a number at a position
 * of `numbers` with that value, each position once, one of the four operators, brackets, all in
 * an order the buttons could have built. Anything else starts the equation empty.
 */
export function readSavedTokens(saved: unknown, numbers: readonly number[]): CountdownToken[] {
  if (!Array.isArray(saved)) return [];
  const tokens: CountdownToken[] = [];
  for (const raw of saved as unknown[]) {
    if (typeof raw !== 'object' || raw === null) return [];
    const entry = raw as Record<string, unknown>;
    let token: CountdownToken;
    if (entry.kind === 'num' && Number.isInteger(entry.index) && (entry.index as number) >= 0 && (entry.index as number) < numbers.length && entry.value === numbers[entry.index as number]) {
      token = { kind: 'num', value: numbers[entry.index as number], index: entry.index as number };
    } else if (entry.kind === 'op' && COUNTDOWN_OPERATORS.includes(entry.op as CountdownOperator)) {
      token = { kind: 'op', op: entry.op as CountdownOperator };
    } else if (entry.kind === 'paren' && typeof entry.open === 'boolean') {
      token = { kind: 'paren', open: entry.open };
    } else return [];
    if (!canAppend(tokens, token)) return [];
    tokens.push(token);
  }
  return tokens;
}

// ---- Hangman ----

export const HANGMAN_KEY_ROWS = ['QWERTYUIOP', 'ASDFGHJKL', 'ZXCVBNM'] as const;

export interface HangmanState {
  word: string;
  letters: Set<string>;
  limit: number;
  wrong: string[];
  solved: boolean;
  failed: boolean;
  /** How many of the drawing's six parts show. */
  stage: number;
}

/** Saved guesses: letters A to Z only, each once, in guessing order. */
export function readGuessedLetters(saved: unknown): string[] {
  if (!Array.isArray(saved)) return [];
  const letters: string[] = [];
  for (const entry of saved) if (typeof entry === 'string' && /^[A-Z]$/.test(entry) && !letters.includes(entry)) letters.push(entry);
  return letters;
}

export const hangmanLimit = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 6);

export function hangmanState(secret: unknown, guessed: readonly string[], maxWrongGuesses: unknown): HangmanState {
  const word = typeof secret === 'string' ? secret.toUpperCase() : '';
  const letters = new Set([...word].filter((char) => char >= 'A' && char <= 'Z'));
  const limit = hangmanLimit(maxWrongGuesses);
  const wrong = guessed.filter((letter) => !letters.has(letter));
  const solved = letters.size > 0 && [...letters].every((letter) => guessed.includes(letter));
  const failed = !solved && wrong.length >= limit;
  const stage = failed ? 6 : Math.min(6, Math.ceil((wrong.length / limit) * 6));
  return { word, letters, limit, wrong, solved, failed, stage };
}
