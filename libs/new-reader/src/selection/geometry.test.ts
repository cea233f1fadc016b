import { describe, expect, it } from 'vitest';
import { box } from '../testing/boxes';
import { boxContains, characterAt, filterWebKitRects, isWebKitPaint, pickSnapTarget, wordBounds } from './geometry';


describe('finding the character under a point', () => {
  // Characters of 10 px each in one line: the point's character is x / 10.
  const line = (x: number) => (start: number, end: number) => start * 10 <= x && x <= end * 10;

  it.each([0, 1, 7, 499, 19_999])('finds character %i of 20 000 in about log2 queries', (index) => {
    const { index: found, queries } = characterAt(20_000, line(index * 10 + 5));
    expect(found).toBe(index);
    expect(queries).toBeLessThanOrEqual(15);
  });

  it('answers the length for a point on no character', () => {
    expect(characterAt(5, () => false).index).toBe(5);
  });

  it('holds a point strictly between a box top and bottom, its left and right edges included', () => {
    const b = box(10, 10, 10, 10);
    expect([boxContains(b, 10, 15), boxContains(b, 20, 15), boxContains(b, 15, 10), boxContains(b, 15, 20)]).toEqual([true, true, false, false]);
  });
});

describe('the word around a character', () => {
  it.each<[string, number, string | undefined]>([
    ['a well-known value', 4, 'well-known'],
    ['a well-known value', 9, 'well-known'],
    ['first word', 0, 'first'],
    ['first word', 9, 'word'],
    ['tab\tand\nlines', 5, 'and'],
    ['two  spaces', 4, undefined],
    ['3.14, or', 1, '3.14,'],
  ])('in %j at %i', (text, index, word) => {
    const bounds = wordBounds(text, index);
    expect(bounds && text.slice(bounds.start, bounds.end)).toBe(word);
  });
});

describe('the WebKit paint filter', () => {
  it('drops the element box beside its text box, boxes below the last one and boxes leaking right on its line', () => {
    const line1 = box(10, 10, 200, 20);
    const elementBox = box(9, 9, 202, 22);
    const line2 = box(10, 40, 80, 20);
    const pastEnd = box(100, 40, 60, 20);
    const below = box(10, 70, 50, 20);
    const last = box(90, 40, 40, 20);
    expect(filterWebKitRects([elementBox, line1, line2, pastEnd, below, last])).toEqual([line1, line2, last]);
  });

  it('keeps two equal boxes and does not take a hairline box as the text inside another', () => {
    const a = box(0, 0, 50, 10);
    const hairline = box(10, 2, 1, 5);
    expect(filterWebKitRects([hairline, a, { ...a }])).toHaveLength(3);
  });

  it.each([
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/139.0.0.0 Safari/537.36', false],
    ['Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0', false],
  ])('applies to %s: %s', (agent, applies) => {
    expect(isWebKitPaint(agent)).toBe(applies);
  });
});

describe('snapping a point beside the text', () => {
  const lines = [[box(0, 0, 300, 20)], [box(0, 20, 120, 20)], [box(0, 40, 200, 20)]];

  it('takes the line the point is on when it lies right of it', () => {
    expect(pickSnapTarget(lines, 250, 30, 'left')?.index).toBe(1);
  });

  it('finds nothing left of a point below the text, and then takes the last line above', () => {
    expect(pickSnapTarget(lines, 100, 90, 'left')).toBeUndefined();
    expect(pickSnapTarget(lines, 100, 90, 'above')?.index).toBe(2);
  });
});
