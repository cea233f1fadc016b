// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { findText, findWholeText, normalise } from './findText';

describe('findText', () => {
  const text = 'It was the “best” of times. The conser- vation of water mattered, so the village dug wells.';
  it.each<[string, string, string | null]>([
    ['line breaks and doubled spaces', 'the “best”  of\ntimes', 'the “best” of times'],
    ['lines run together without a space', 'ofwater', 'of water'],
    ['a word hyphenated across lines on one side', 'conservation of water', 'conser- vation of water'],
    ['a word hyphenated across lines on the other', 'conserva-\n tion', 'conser- vation'],
    ['straight quotes for curly ones', 'the "best"', 'the “best”'],
    ['a single character is no passage', 'I', null],
    ['text that is not there', 'best of all', null],
  ])('%s', (_name, passage, expected) => {
    const found = findText(text, passage);
    expect(found && text.slice(found.start, found.end)).toBe(expected);
  });

  it('looks for the first 120 characters only; the whole passage with findWholeText', () => {
    const long = `${'a'.repeat(130)} tail`;
    const haystack = `before ${'a'.repeat(130)} tail after`;
    const first = findText(haystack, long)!;
    expect(first.end - first.start).toBe(120);
    const whole = findWholeText(haystack, long)!;
    expect(haystack.slice(whole.start, whole.end)).toBe(long);
    expect(findWholeText(haystack, `${long} missing`)).toBeNull();
  });

  it('remembers where every kept character came from', () => {
    expect(normalise('a b’c-\n d')).toEqual({ text: "ab'cd", origin: [0, 2, 3, 4, 8] });
  });
});
