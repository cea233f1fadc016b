import { describe, expect, it } from 'vitest';
import {
  canAppend,
  cellsOnLine,
  evaluateTokens,
  formatCountdownValue,
  generateCountdown,
  generateWordSearch,
  hangmanState,
  readGuessedLetters,
  readSavedTokens,
  seedHash,
  seededRandom,
  wordListFromText,
  wordOnLine,
  type CountdownToken,
} from './puzzleGenerators';

// A second, independent transcription of the seeded source in exact integer arithmetic, so the
// tests do not merely repeat the code's own output.
const M32 = (1n << 32n) - 1n;
function referenceHash(text: string): bigint {
  let h = (1779033703n ^ BigInt(text.length)) & M32;
  for (const unit of Array.from({ length: text.length }, (_, i) => BigInt(text.charCodeAt(i)))) {
    h = ((h ^ unit) * 3432918353n) & M32;
    h = ((h << 13n) | (h >> 19n)) & M32;
  }
  return h;
}
function referenceDraws(seed: string) {
  let s = referenceHash(seed);
  const imul = (a: bigint, b: bigint) => (a * b) & M32;
  return () => {
    s = (s + 1831565813n) & M32;
    let t = imul(s ^ (s >> 15n), 1n | s);
    t = ((t + imul(t ^ (t >> 7n), 61n | t)) & M32) ^ t;
    return Number(t ^ (t >> 14n)) / 4294967296;
  };
}
function referenceShuffle<T>(list: T[], draw: () => number): T[] {
  const out = list.slice();
  let i = out.length - 1;
  while (i >= 1) {
    const j = Math.floor(draw() * (i + 1));
    const held = out[i];
    out[i] = out[j];
    out[j] = held;
    i -= 1;
  }
  return out;
}

describe('the seeded source', () => {
  it('hashes "abc" and draws the same first values everywhere', () => {
    expect(seedHash('abc')).toBe(Number(referenceHash('abc')));
    expect(seedHash('abc')).toBe(50696745);
    const random = seededRandom('abc');
    const draws = [random(), random(), random()];
    const reference = referenceDraws('abc');
    expect(draws).toEqual([reference(), reference(), reference()]);
    expect(draws.map((draw) => draw.toFixed(10))).toEqual(['0.8397557286', '0.3706473350', '0.2002363349']);
  });

  it.each(['', 'a', 'word-1|CAT,DOG|12|true|false', 'é☃ mixed 🎉'])('agrees with the reference for %j over many draws', (seed) => {
    const random = seededRandom(seed);
    const reference = referenceDraws(seed);
    for (let i = 0; i < 1000; i += 1) expect(random()).toBe(reference());
  });
});

describe('the word search generator', () => {
  // The generator written out once more from its description: directions, longest first, 300
  // tries of direction, row, column; then the fill row by row.
  function referenceGrid(words: string[], n: number, diagonals: boolean, backwards: boolean, seed: string) {
    const draw = referenceDraws(seed);
    const dirs: number[][] = [[0, 1], [1, 0]];
    if (diagonals) dirs.push([1, 1], [1, -1]);
    if (backwards) dirs.push(...dirs.map(([r, c]) => [-r, -c]));
    const grid = Array.from({ length: n }, () => Array<string>(n).fill(''));
    const placed: Array<{ word: string; cells: Array<{ row: number; col: number }> }> = [];
    const left: string[] = [];
    const lengths = [...new Set(words.map((w) => w.length))].sort((a, b) => b - a);
    for (const word of lengths.flatMap((length) => words.filter((w) => w.length === length))) {
      let ok = false;
      for (let t = 0; t < 300 && !ok; t++) {
        const [dr, dc] = dirs[Math.floor(draw() * dirs.length)];
        const lo = (d: number) => (d < 0 ? word.length - 1 : 0);
        const hi = (d: number) => (d > 0 ? n - word.length : n - 1);
        if (lo(dr) > hi(dr) || lo(dc) > hi(dc)) continue;
        const r0 = lo(dr) + Math.floor(draw() * (hi(dr) - lo(dr) + 1));
        const c0 = lo(dc) + Math.floor(draw() * (hi(dc) - lo(dc) + 1));
        const cells = [...word].map((_, i) => ({ row: r0 + i * dr, col: c0 + i * dc }));
        if (cells.some((c, i) => grid[c.row][c.col] !== '' && grid[c.row][c.col] !== word[i])) continue;
        cells.forEach((c, i) => (grid[c.row][c.col] = word[i]));
        placed.push({ word, cells });
        ok = true;
      }
      if (!ok) left.push(word);
    }
    for (let r = 0; r < n; r++) for (let c = 0; c < n; c++) if (grid[r][c] === '') grid[r][c] = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'[Math.floor(draw() * 26)];
    return { letters: grid, placements: placed, unplaced: left };
  }

  it.each([
    [['CAT', 'DOG', 'BIRD'], 6, true, false, 'q1|CAT,DOG,BIRD|6|true|false'],
    [['OX', 'HORSE', 'EMU', 'COW'], 8, true, true, 'seed'],
    [['AB', 'CD'], 4, false, false, 'flat'],
  ])('places %j in a %i grid as the description gives', (words, size, diagonals, backwards, seed) => {
    const grid = generateWordSearch({ words, size, allowDiagonals: diagonals, allowBackwards: backwards, seed });
    expect(grid).toEqual(referenceGrid(words, size, diagonals, backwards, seed));
    for (const { word, cells } of grid.placements) expect(cells.map((cell) => grid.letters[cell.row][cell.col]).join('')).toBe(word);
  });

  it('gives a fixed grid for a fixed seed', () => {
    const grid = generateWordSearch({ words: ['CAT', 'DOG'], size: 6, allowDiagonals: true, allowBackwards: false, seed: 'abc' });
    expect(grid.letters.map((row) => row.join(''))).toMatchInlineSnapshot(`
      [
        "ORVDOG",
        "GGCZBI",
        "CAZETP",
        "TZRBMO",
        "LNEVRG",
        "ZJBPRH",
      ]
    `);
    // CAT runs down-left from (1, 2); DOG to the right along the top row.
    expect(grid.placements.map(({ word, cells }) => `${word} ${cells.map(({ row, col }) => `${row},${col}`).join(' ')}`)).toEqual(['CAT 1,2 2,1 3,0', 'DOG 0,3 0,4 0,5']);
  });

  it('leaves out a word that never fits, and one longer than the grid', () => {
    // Four cells cannot hold three words of distinct letters.
    const crowded = generateWordSearch({ words: ['AB', 'CD', 'EF'], size: 2, allowDiagonals: false, allowBackwards: false, seed: 'x' });
    expect(crowded.unplaced.length).toBeGreaterThan(0);
    expect(crowded.placements.length + crowded.unplaced.length).toBe(3);
    expect(crowded).toEqual(referenceGrid(['AB', 'CD', 'EF'], 2, false, false, 'x'));
    expect(generateWordSearch({ words: ['LONGER'], size: 4, allowDiagonals: true, allowBackwards: true, seed: 'x' }).unplaced).toEqual(['LONGER']);
  });

  it('reads the word list from the authoring text', () => {
    expect(wordListFromText('cat\n  Dog!\nc-a-t\nx\n\nBlue whale\n42')).toEqual(['CAT', 'DOG', 'BLUEWHALE']);
  });

  it('selects along rows, columns and exact diagonals only, and finds words both ways', () => {
    expect(cellsOnLine({ row: 0, col: 0 }, { row: 2, col: 2 })).toHaveLength(3);
    expect(cellsOnLine({ row: 0, col: 3 }, { row: 0, col: 1 })).toEqual([{ row: 0, col: 3 }, { row: 0, col: 2 }, { row: 0, col: 1 }]);
    expect(cellsOnLine({ row: 0, col: 0 }, { row: 1, col: 2 })).toEqual([{ row: 0, col: 0 }]);
    const grid = { letters: [['C', 'A', 'T']], placements: [{ word: 'CAT', cells: [0, 1, 2].map((col) => ({ row: 0, col })) }], unplaced: [] };
    const line = (from: number, to: number) => cellsOnLine({ row: 0, col: from }, { row: 0, col: to });
    expect(wordOnLine(grid, line(0, 2), [])).toBe('CAT');
    expect(wordOnLine(grid, line(2, 0), [])).toBe('CAT');
    expect(wordOnLine(grid, line(2, 0), ['CAT'])).toBeUndefined();
    expect(wordOnLine(grid, line(0, 1), [])).toBeUndefined();
  });
});

describe('the countdown generator', () => {
  function referencePuzzle(count: number, seed: string) {
    const draw = referenceDraws(seed);
    const k = Math.max(0, Math.min(4, count));
    const big = referenceShuffle([25, 50, 75, 100], draw).slice(0, k);
    const small = referenceShuffle([...Array(10).keys(), ...Array(10).keys()].map((i) => i + 1), draw).slice(0, 6 - k);
    const numbers = big.concat(small);
    for (let t = 0; t < 200; t++) {
      const pool = referenceShuffle(numbers, draw);
      const use = 3 + Math.floor(draw() * 3);
      let value = pool[0];
      let text = `${pool[0]}`;
      for (let i = 1; i < use; i++) {
        const g = pool[i];
        const ops = referenceShuffle(['+', '-', '×', '÷'], draw);
        const op = ops.find((o) => o === '+' || (o === '×' && g > 1 && value * g <= 2000) || (o === '-' && value - g > 0) || (o === '÷' && g > 1 && value % g === 0))!;
        value = op === '+' ? value + g : op === '-' ? value - g : op === '×' ? value * g : value / g;
        text = `(${text} ${op} ${g})`;
      }
      if (value >= 100 && value <= 999 && !numbers.includes(value)) return { target: value, numbers, solution: text };
    }
    return { target: 100 + Math.floor(draw() * 900), numbers };
  }

  it.each([0, 2, 4, 7])('draws the puzzle with %i big numbers as described', (count) => {
    const seed = `q9|countdown|${count}`;
    const puzzle = generateCountdown(count, seed);
    expect(puzzle).toEqual(referencePuzzle(count, seed));
    expect(puzzle.numbers.filter((n) => n >= 25)).toHaveLength(Math.min(count, 4));
    expect(puzzle.numbers).toHaveLength(6);
  });

  it('gives a fixed puzzle for a fixed seed, with a solution that reaches its target', () => {
    const puzzle = generateCountdown(2, 'abc');
    expect(puzzle).toMatchInlineSnapshot(`
      {
        "numbers": [
          75,
          25,
          7,
          9,
          6,
          7,
        ],
        "solution": "((((6 + 75) × 9) - 25) + 7)",
        "target": 711,
      }
    `);
    expect(generateCountdown(undefined, 'abc')).toEqual(puzzle);
  });
});

describe('the countdown equation', () => {
  const n = (value: number, index: number): CountdownToken => ({ kind: 'num', value, index });
  const op = (symbol: '+' | '-' | '×' | '÷'): CountdownToken => ({ kind: 'op', op: symbol });
  const open: CountdownToken = { kind: 'paren', open: true };
  const close: CountdownToken = { kind: 'paren', open: false };

  it.each<[string, CountdownToken[], number | null]>([
    ['precedence', [n(2, 0), op('+'), n(3, 1), op('×'), n(4, 2)], 14],
    ['left to right', [n(100, 0), op('-'), n(7, 1), op('-'), n(3, 2)], 90],
    ['division left to right', [n(100, 0), op('÷'), n(5, 1), op('÷'), n(2, 2)], 10],
    ['brackets', [open, n(2, 0), op('+'), n(3, 1), close, op('×'), n(4, 2)], 20],
    ['a fraction', [n(7, 0), op('÷'), n(2, 1)], 3.5],
    ['divide by a zero difference', [n(6, 0), op('÷'), open, n(3, 1), op('-'), n(3, 2), close], null],
    ['ends on an operator', [n(6, 0), op('+')], null],
    ['unclosed bracket', [open, n(6, 0)], null],
    ['closes more than it opened', [n(6, 0), close], null],
    ['empty brackets', [open, close], null],
    ['tokens left over', [n(1, 0), n(2, 1)], null],
    ['nothing', [], null],
  ])('%s', (_, tokens, value) => {
    expect(evaluateTokens(tokens)).toBe(value);
  });

  it('follows the input rules', () => {
    expect(canAppend([], n(5, 0))).toBe(true);
    expect(canAppend([], op('+'))).toBe(false);
    expect(canAppend([n(5, 0)], n(3, 1))).toBe(false);
    expect(canAppend([n(5, 0), op('+')], n(5, 0))).toBe(false);
    expect(canAppend([n(5, 0), op('+')], n(5, 1))).toBe(true);
    expect(canAppend([open], close)).toBe(false);
    expect(canAppend([open, n(5, 0)], close)).toBe(true);
    expect(canAppend([n(5, 0)], close)).toBe(false);
    expect(canAppend([open, n(5, 0), close], op('×'))).toBe(true);
    expect(canAppend([open, n(5, 0), close], open)).toBe(false);
  });

  it('shows whole numbers bare and others with two decimals', () => {
    expect([formatCountdownValue(12), formatCountdownValue(3.5), formatCountdownValue(2.0000000000001), formatCountdownValue(1 / 3)]).toEqual(['12', '3.50', '2', '0.33']);
  });

  it('uses saved tokens only when every one checks out against the puzzle', () => {
    const numbers = [25, 50, 1, 2, 3, 4];
    const good = [n(25, 0), op('×'), n(4, 5)];
    expect(readSavedTokens(good, numbers)).toEqual(good);
    expect(readSavedTokens([n(25, 0), op('+'), n(25, 0)], numbers)).toEqual([]);
    expect(readSavedTokens([n(99, 0)], numbers)).toEqual([]);
    expect(readSavedTokens([n(1, 9)], numbers)).toEqual([]);
    expect(readSavedTokens([n(25, 0), { kind: 'op', op: '**' }, n(4, 5)], numbers)).toEqual([]);
    expect(readSavedTokens([{ kind: 'code', value: 'alert(1)' }], numbers)).toEqual([]);
    expect(readSavedTokens('25 × 4', numbers)).toEqual([]);
  });
});

describe('hangman', () => {
  it('draws 2 parts after the first wrong guess and 4 after the second at a limit of 3', () => {
    expect(hangmanState('CAT', ['Z'], 3).stage).toBe(2);
    expect(hangmanState('CAT', ['Z', 'Q'], 3).stage).toBe(4);
    const out = hangmanState('CAT', ['Z', 'Q', 'X'], 3);
    expect([out.failed, out.stage]).toEqual([true, 6]);
  });

  it('solves a phrase once each distinct letter of both words is guessed', () => {
    const state = hangmanState('Sea horse', ['S', 'E', 'A', 'H', 'O'], 3);
    expect(state.solved).toBe(false);
    expect(hangmanState('Sea horse', ['S', 'E', 'A', 'H', 'O', 'R'], 3).solved).toBe(true);
    expect(hangmanState('', ['A'], 3).solved).toBe(false);
  });

  it('reads the limit as 6 when it is not above 0, and saved guesses as distinct A to Z', () => {
    expect(hangmanState('CAT', [], 0).limit).toBe(6);
    expect(hangmanState('CAT', [], -2).limit).toBe(6);
    expect(readGuessedLetters(['A', 'a', 'A', 'É', 'BC', 3, 'Z'])).toEqual(['A', 'Z']);
    expect(readGuessedLetters('AB')).toEqual([]);
  });
});
