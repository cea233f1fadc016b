// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { addedRun, itemRun } from '../text/runs';
import { blockText, isEnglish, partStarts, patternsFor, pieces, posOf, type TaggedWord } from './grammarText';
import { loadSyllabify, loadTagger } from './grammarTools';

describe('patternsFor', () => {
  it.each<[string, string | undefined]>([
    ['en', 'en-us'],
    ['en-US', 'en-us'],
    ['en-GB', 'en-gb'],
    ['en-AU', 'en-gb'],
    ['en_IN', 'en-gb'],
    ['en-CA', 'en-us'],
    ['fr-CA', 'fr'],
    ['pt-BR', 'pt'],
    ['de', 'de'],
    ['ru', undefined],
    ['', undefined],
  ])('%j → %j', (lang, expected) => {
    expect(patternsFor(lang)).toBe(expected);
  });

  it('tags parts of speech in English only', () => {
    expect([isEnglish('en-GB'), isEnglish('fr'), isEnglish('eng')]).toEqual([true, false, false]);
  });
});

describe('posOf', () => {
  it.each<[string[], string | undefined]>([
    [['Noun', 'Pronoun'], undefined],
    [['Noun', 'Singular'], 'noun'],
    [['Verb', 'PastTense'], 'verb'],
    [['Adjective'], 'adjective'],
    [['Adverb'], 'adverb'],
    [['Determiner'], undefined],
  ])('%j → %j', (tags, expected) => {
    expect(posOf(tags)).toBe(expected);
  });
});

describe('a block’s text for tagging', () => {
  it('puts a space between parts but none inside a rejoined word, and says where each part starts', () => {
    const parts = [
      { runs: [itemRun('The river ran by the conser', 0)], join: 'space' as const },
      { runs: [itemRun('vation area,', 0)], join: 'hyphen' as const },
      { runs: [addedRun('and on.')], join: 'space' as const },
    ];
    expect(blockText(parts)).toBe('The river ran by the conservation area, and on.');
    expect(partStarts(parts)).toEqual([0, 27, 40]);
  });
});

describe('pieces', () => {
  const tagged: TaggedWord[] = [
    { start: 4, end: 9, pos: 'noun' },
    { start: 10, end: 13, pos: 'verb' },
  ];
  const split = (word: string) => (word === 'river' ? ['ri', 'ver'] : word === 'fast' ? ['fa', 'zt'] : [word]);

  it.each<[string, string, number]>([
    ['plain words', 'The river ran fast.', 0],
    ['apostrophes inside words', 'It’s the river’s bank, isn\'t it?', 0],
    ['digits and leading punctuation', '  “42 rivers” — and 3rd…', 0],
    ['a run further into the block', 'river ran', 4],
    ['nothing but white space', '   ', 0],
  ])('put %s back exactly', (_name, text, base) => {
    expect(pieces(text, base, tagged, split).map((p) => p.text).join('')).toBe(text);
  });

  it('give each word its part of speech by the block offset and its syllables when they join back', () => {
    expect(pieces('river ran fast', 4, tagged, split)).toEqual([
      { text: 'river', word: true, pos: 'noun', syllables: ['ri', 'ver'] },
      { text: ' ', word: false },
      { text: 'ran', word: true, pos: 'verb' },
      { text: ' ', word: false },
      { text: 'fast', word: true },
    ]);
  });
});

// The first use of each tool imports its patterns or lexicon, several seconds when the machine is busy.
describe('the grammar tools', { timeout: 30_000 }, () => {
  it('split words into syllables with the language’s patterns, and none for a language without', async () => {
    const french = await loadSyllabify('fr-FR');
    expect(french!('rivière')).toEqual(['ri', 'vière']);
    expect((await loadSyllabify('en-US'))!('syllables')).toEqual(['syl', 'la', 'bles']);
    // British patterns are their own.
    expect((await loadSyllabify('en-GB'))!('syllables')).toEqual(['syl', 'lables']);
    expect(await loadSyllabify('ru')).toBeUndefined();
  });

  it('tag English text with offsets, leaving pronouns out', async () => {
    const tag = (await loadTagger('en'))!;
    const text = 'She quickly ran to the big house.';
    const words = tag(text).map((t) => [text.slice(t.start, t.end), t.pos]);
    expect(words).toEqual([
      ['quickly', 'adverb'],
      ['ran', 'verb'],
      ['big', 'adjective'],
      ['house', 'noun'],
    ]);
    expect(await loadTagger('fr')).toBeUndefined();
  });
});
