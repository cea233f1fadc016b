// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { textItem } from '../../testing/pdfItems';
import { furnitureKey, inMargin, isPageNumber, marginKeys } from './furniture';

describe('isPageNumber', () => {
  it.each<[string, string | undefined, boolean]>([
    ['12', undefined, true],
    ['– 12 –', undefined, true],
    ['- 3 -', undefined, true],
    ['—7—', undefined, true],
    ['xii', undefined, true],
    ['XIV', undefined, true],
    ['Page 7', undefined, true],
    ['page  iv', undefined, true],
    ['A-3', 'A-3', true],
    ['mid', undefined, false],
    ['civil', undefined, false],
    ['Page', undefined, false],
    ['', undefined, false],
    ['Chapter 3', undefined, false],
    ['12 –', undefined, false],
    ['iiii', undefined, false],
  ])('%j (label %j) → %s', (text, label, expected) => {
    expect(isPageNumber(text, label)).toBe(expected);
  });
});

describe('furnitureKey', () => {
  it('gives a running head the same key on every page', () => {
    expect(furnitureKey('  Chapter 3 ·  The River ')).toBe(furnitureKey('Chapter 14 · The river'));
    expect(furnitureKey('Chapter 3 · The River')).toBe('chapter # · the river');
  });
});

describe('margins', () => {
  it('are the top and bottom tenth of the page, measured from the view box lower edge', () => {
    // A page 800 high whose box runs from y 200 to 1000.
    expect(inMargin({ y: 960 }, 800, 200)).toBe(true);
    expect(inMargin({ y: 250 }, 800, 200)).toBe(true);
    expect(inMargin({ y: 600 }, 800, 200)).toBe(false);
    // Measured from 0 the body line at 250 would be taken for a margin; from the box it is not.
    expect(inMargin({ y: 290 }, 800, 200)).toBe(false);
  });

  it('are keyed line by line', () => {
    const items = [textItem('Chapter 3 · The River', 72, 760, { eol: true }), textItem('Body text', 72, 400, { eol: true }), textItem('12', 290, 40)];
    expect(marginKeys(items, 800)).toEqual(new Set(['chapter # · the river', '#']));
  });
});
