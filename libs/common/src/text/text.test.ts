import { describe, expect, it } from 'vitest';
import { matchesAllTokens } from './matchesAllTokens';
import { FuzzySearcher, similarityCacheSize, stringSimilarity } from './stringSimilarity';

describe('stringSimilarity', () => {
  it('scores the same string 1, nothing alike 0 and a slip in between', () => {
    expect(stringSimilarity('maths', 'maths')).toBe(1);
    expect(stringSimilarity('xyz', 'maths')).toBe(0);
    expect(stringSimilarity('mahts', 'maths')).toBeGreaterThanOrEqual(0.7);
    // A word inside a longer one is not the same string.
    expect(stringSimilarity('intro', 'introduction')).toBeLessThan(0.7);
  });

  it('keeps a bounded cache', () => {
    for (let i = 0; i < 6000; i++) stringSimilarity(`a${i}`, 'b');
    expect(similarityCacheSize()).toBeLessThanOrEqual(5000);
  });
});

describe('matchesAllTokens', () => {
  it.each([
    ['intro maths', 'Maths: an introduction', true],
    ['xyz', 'Maths: an introduction', false],
    ['', 'anything', true],
    ['   ', 'anything', true],
    ['introduction to', 'Intro', false],
    ['histroy', 'World History (2nd edition)', true],
    ['year-7 science', 'Science / Year 7', true],
    ['maths science', 'Maths', false],
  ])('%j against %j: %s', (query, target, expected) => {
    expect(matchesAllTokens(query, target)).toBe(expected);
  });
});

it('FuzzySearcher finds close titles in a list', () => {
  const searcher = new FuzzySearcher(['World History', 'Biology Basics', 'Algebra I']);
  expect(searcher.search('histry')[0]).toBe('World History');
});
