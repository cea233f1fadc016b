/**
 * Finding a passage selected on the page in reader view's text. The two differ in ways of no
 * importance to a reader (line breaks, missing or doubled spaces, words hyphenated across lines,
 * straight or curly quotes), so both are compared in a normalised form that remembers where each
 * of its characters came from.
 */

export interface Normalised {
  text: string;
  /** For each character of `text`, its index in the original. */
  origin: number[];
}

/** Characters of a passage searched for. */
export const PASSAGE_PREFIX = 120;

const LETTER = /\p{L}/u;
const WHITE = /\s/;
/** A hyphen between letters with at most this much white space after it is a line-end hyphen. */
const HYPHEN_REACH = 7;

function hyphenBetweenLetters(text: string, at: number): boolean {
  if (at === 0 || !LETTER.test(text[at - 1])) return false;
  for (let i = at + 1; i <= at + HYPHEN_REACH && i < text.length; i++) {
    if (LETTER.test(text[i])) return true;
    if (!WHITE.test(text[i])) return false;
  }
  return false;
}

export function normalise(text: string): Normalised {
  let out = '';
  const origin: number[] = [];
  for (let i = 0; i < text.length; i++) {
    const char = text[i];
    if (WHITE.test(char)) continue;
    if (char === '-' && hyphenBetweenLetters(text, i)) continue;
    out += char === '‘' || char === '’' ? "'" : char === '“' || char === '”' ? '"' : char;
    origin.push(i);
  }
  return { text: out, origin };
}

function search(haystack: string, needle: string): { start: number; end: number } | null {
  if (needle.length < 2) return null;
  const within = normalise(haystack);
  const at = within.text.indexOf(needle);
  if (at < 0) return null;
  return { start: within.origin[at], end: within.origin[at + needle.length - 1] + 1 };
}

/** Where the passage's first 120 normalised characters start in the haystack (the end covers only those). */
export function findText(haystack: string, passage: string): { start: number; end: number } | null {
  return search(haystack, normalise(passage).text.slice(0, PASSAGE_PREFIX).trim());
}

/** Where the whole passage lies in the haystack, start and end. */
export function findWholeText(haystack: string, passage: string): { start: number; end: number } | null {
  return search(haystack, normalise(passage).text);
}
