import { fuzzy, Searcher } from 'fast-fuzzy';
import { LRUCache } from 'lru-cache';

/** Enough for a library search over a few thousand titles; older pairs are dropped. */
const SIMILARITY_CACHE_SIZE = 5000;

const cache = new LRUCache<string, number>({ max: SIMILARITY_CACHE_SIZE });

/**
 * How alike two strings are, from 0 (nothing alike) to 1 (the same string).
 * The whole strings are compared, not the best-matching part of the second.
 */
export function stringSimilarity(a: string, b: string): number {
  // The length prefix keeps pairs such as ("a\u0000", "b") and ("a", "\u0000b") apart.
  const key = `${a.length}:${a}\u0000${b}`;
  const cached = cache.get(key);
  if (cached !== undefined) return cached;
  const score = a === b ? 1 : fuzzy(a, b, { useSellers: false });
  cache.set(key, score);
  return score;
}

/** The number of remembered pairs, for tests of the cache bound. */
export function similarityCacheSize(): number {
  return cache.size;
}

/** The fuzzy matcher's searcher, for lists that rarely change: it indexes the list once. */
export { Searcher as FuzzySearcher };
