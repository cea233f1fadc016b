import { describe, expect, it } from 'vitest';
import { onlyHighlightAllChanged, pdfFindEvent, pdfQuery } from './pdfFind';

describe('pdfQuery', () => {
  it.each([
    ['a phrase keeps the text as typed, spaces included', ' red  light ', true, ' red  light '],
    ['any of the words: runs of non-space characters', ' red  light\tblue\n', false, ['red', 'light', 'blue']],
    ['punctuation stays with its word', "it's co-op.", false, ["it's", 'co-op.']],
    ['only spaces give no words', '   ', false, []],
    ['an empty phrase stays empty', '', true, ''],
  ])('%s', (_name, query, phrase, expected) => {
    expect(pdfQuery(query, phrase)).toEqual(expected);
  });
});

describe('pdfFindEvent', () => {
  it('asks for whole words off and diacritics ignored, with the options as given', () => {
    expect(pdfFindEvent({ query: 'café', caseSensitive: true, highlightAll: true, phraseSearch: true }, '', false)).toEqual({
      type: '',
      query: 'café',
      caseSensitive: true,
      entireWord: false,
      highlightAll: true,
      findPrevious: false,
      matchDiacritics: false,
    });
  });

  it('carries the type and direction, and splits the words when not a phrase', () => {
    const event = pdfFindEvent({ query: 'red light', caseSensitive: false, highlightAll: false, phraseSearch: false }, 'again', true);
    expect(event).toMatchObject({ type: 'again', findPrevious: true, query: ['red', 'light'], caseSensitive: false });
  });

  it('treats a missing query as empty and a missing phrase option as a phrase', () => {
    expect(pdfFindEvent({ caseSensitive: false, highlightAll: false }, '', false).query).toBe('');
    expect(pdfFindEvent({ query: 'a b', caseSensitive: false, highlightAll: false }, '', false).query).toBe('a b');
  });
});

describe('onlyHighlightAllChanged', () => {
  const base = { query: 'leaf', caseSensitive: false, highlightAll: false, phraseSearch: true };
  it.each([
    ['no previous search', undefined, { ...base, highlightAll: true }, false],
    ['only highlight-all changed', base, { ...base, highlightAll: true }, true],
    ['nothing changed', base, { ...base }, false],
    ['the query changed too', base, { ...base, query: 'leaves', highlightAll: true }, false],
    ['case changed too', base, { ...base, caseSensitive: true, highlightAll: true }, false],
    ['phrase search changed too', base, { ...base, phraseSearch: false, highlightAll: true }, false],
    ['only the query changed', base, { ...base, query: 'root' }, false],
  ])('%s → %s', (_name, prev, next, expected) => {
    expect(onlyHighlightAllChanged(prev, next)).toBe(expected);
  });
});
