import { maxDictionaryQueryLength } from '../core/constants';

export const DICTIONARY_TOO_LONG = 'That’s too long to look up. Select a word or short phrase.';
export const DICTIONARY_EMPTY = 'Select a word or short phrase to look it up.';
export const DICTIONARY_FAILED = "Couldn't look that up. Check your connection and try again.";

/** Whether a query can be looked up: not empty and shorter than the longest the service takes. */
export function isUsableDictionaryQuery(query: string): boolean {
  return query.length > 0 && query.length < maxDictionaryQueryLength;
}

/** The dialog's description for a query. */
export function dictionaryDescription(query: string): string {
  if (isUsableDictionaryQuery(query)) return `“${query}”`;
  return query.length >= maxDictionaryQueryLength ? DICTIONARY_TOO_LONG : DICTIONARY_EMPTY;
}
