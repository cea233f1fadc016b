import { describe, expect, it } from 'vitest';
import { findPageLabel, pageLabelNotFound, readerPageLabels, shownPageIndex } from './pageLabels';
import { DEMO_LABELS } from '../testing/testReader';

describe('readerPageLabels', () => {
  it.each([
    ['the slice\'s own list', { pageLabels: DEMO_LABELS, numPages: 6 }, ['i', 'ii', '1', '2', '3', '4']],
    [
      'whole labels by location, in page order whatever the key order',
      { pageLabelsByLocation: { '10': { value: '10', label: 'x' }, '2': { value: '2', label: 'b' }, '1': { value: '1', label: 'a' } }, numPages: 3 },
      ['a', 'b', 'x'],
    ],
    ['bare label texts by location', { pageLabelsByLocation: { '2': 'ii', '1': 'i' }, numPages: 2 }, ['i', 'ii']],
    ['no labels: the page numbers', { numPages: 3 }, ['1', '2', '3']],
    ['no pages', { numPages: 0 }, []],
  ])('takes %s', (_name, source, expected) => {
    expect(readerPageLabels(source).map((l) => l.label)).toEqual(expected);
  });
});

describe('findPageLabel', () => {
  const roman = ['i', 'ii', 'iii', 'iv', '1', '2'].map((label, i) => ({ value: String(i + 1), label }));

  it.each([
    ['iv', '4'],
    ['IV', '4'],
    ['  ii ', '2'],
    ['1', '5'],
  ])('finds "%s" on page %s', (text, value) => {
    expect(findPageLabel(roman, text)?.value).toBe(value);
  });

  it.each(['zz', '', '   ', 'v'])('finds no page labelled "%s"', (text) => {
    expect(findPageLabel(roman, text)).toBeUndefined();
  });

  it('names the text it could not find', () => {
    expect(pageLabelNotFound('zz')).toBe("Page label 'zz' could not be found");
  });
});

describe('shownPageIndex', () => {
  it.each([
    ['PDF', '3', 3],
    ['PDF', undefined, 1],
    ['PDF', 'not a page', 1],
    ['EPUB', '0', 1],
    ['EPUB', '4', 5],
    ['EPUB', undefined, 1],
  ])('a %s at %s shows page %i', (type, location, index) => {
    expect(shownPageIndex(type, location)).toBe(index);
  });
});
