import { describe, expect, it } from 'vitest';
import { pagesToRender, parsePrintSelection, printableRange, PRINT_ONLY_ALLOWED } from './printRange';
import { printCanvasSize, printImageSize, PRINT_BOX } from './printLayout';

describe('parsePrintSelection', () => {
  it.each([
    ['1,2,4-6', [1, 2, 4, 5, 6]],
    ['4-6', [4, 5, 6]],
    ['6-4', [4, 5, 6]],
    ['3,3', [3, 3]],
    ['1-6', [1, 2, 3, 4, 5, 6]],
  ])('accepts %s', (entry, pages) => {
    expect(parsePrintSelection(entry, 6)).toEqual({ ok: true, pages });
  });

  it.each([' 2', '0', '7', '2.0', '', '1,', 'a-b', '1-2-3', '0-3', '5-7', '-1'])('refuses %o', (entry) => {
    expect(parsePrintSelection(entry, 6)).toEqual({ ok: false, message: PRINT_ONLY_ALLOWED });
  });

  it('refuses a huge range at once instead of expanding it', () => {
    const started = performance.now();
    expect(parsePrintSelection('1-999999999', 400).ok).toBe(false);
    expect(performance.now() - started).toBeLessThan(50);
  });

  it('renders each chosen page once, from index 0', () => {
    expect(pagesToRender([3, 1, 3, 2])).toEqual([2, 0, 1]);
    expect(printableRange(400)).toBe('1-400');
  });
});

describe('print layout', () => {
  it('renders at 150 dpi, rounded down', () => {
    expect(printCanvasSize({ width: 612, height: 792 })).toMatchObject({ width: 1275, height: 1650 });
    expect(printCanvasSize({ width: 595.3, height: 841.9 })).toMatchObject({ width: 1240, height: 1753 });
  });

  it('fits portrait pages to the box height and landscape pages to its width', () => {
    expect(printImageSize({ width: 612, height: 792 }).height).toBe(PRINT_BOX.height);
    expect(printImageSize({ width: 792, height: 612 }).width).toBe(PRINT_BOX.width);
  });
});
