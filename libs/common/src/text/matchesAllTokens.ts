import { stringSimilarity } from './stringSimilarity';

export const TOKEN_SIMILARITY_THRESHOLD = 0.7;

const WORD_SEPARATORS = /[\s,/()-]+/;

const words = (text: string) => text.split(WORD_SEPARATORS).filter(Boolean);

function wordsMatch(query: string, target: string): boolean {
  return query.startsWith(target) || target.startsWith(query) || stringSimilarity(query, target) >= TOKEN_SIMILARITY_THRESHOLD;
}

/**
 * Whether every word of the query matches some word of the target, in any
 * order: one word a prefix of the other, or the two alike enough to forgive a
 * typing slip. An empty query matches everything.
 */
export function matchesAllTokens(query: string, target: string): boolean {
  const queryWords = words(query.trim().toLowerCase());
  if (queryWords.length === 0) return true;
  const targetWords = words(target.toLowerCase());
  return queryWords.every((queryWord) => targetWords.some((targetWord) => wordsMatch(queryWord, targetWord)));
}
