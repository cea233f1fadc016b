// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MAX_SENTENCE, sentences } from './segments';

const texts = (text: string, lang = 'en') => sentences(text, lang).map((s) => s.text);

describe('sentences', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each<[string, string, string[]]>([
    ['two sentences with their trailing white space', 'The river ran. It was cold!  ', ['The river ran. ', 'It was cold!  ']],
    ['an abbreviation does not end a sentence', 'Mr. Smith went home. He slept.', ['Mr. Smith went home. ', 'He slept.']],
    ['nor does e.g. or Fig. before a number', 'Rivers, e.g. the Nile, are long. See Fig. 3 for one.', ['Rivers, e.g. the Nile, are long. ', 'See Fig. 3 for one.']],
    ['a word that merely ends like one does', 'They sang no. Then they left.', ['They sang no. Then they left.']],
    ['a change of language inside a sentence cuts it', 'say how often I do household tasks Je prépare souvent les repas.', ['say how often I do household tasks ', 'Je prépare souvent les repas.']],
  ])('%s', (_name, text, expected) => {
    expect(texts(text)).toEqual(expected);
  });

  it('cuts a long text without a full stop into pieces of at most 1200 characters, each ending after a space', () => {
    const text = 'word '.repeat(600).trim();
    const pieces = sentences(text, 'en');
    expect(pieces.length).toBeGreaterThanOrEqual(3);
    for (const piece of pieces.slice(0, -1)) {
      expect(piece.text.length).toBeLessThanOrEqual(MAX_SENTENCE);
      expect(piece.text.endsWith(' ')).toBe(true);
    }
    expect(pieces.map((p) => p.text).join('')).toBe(text);
  });

  it('cuts at the limit itself when no space lies more than 600 characters in', () => {
    const text = `${'a'.repeat(500)} ${'b'.repeat(1000)}`;
    expect(sentences(text, 'en').map((s) => s.text.length)).toEqual([1200, 301]);
  });

  it('never splits a surrogate pair at the limit: the cut moves back one', () => {
    const text = `${'a'.repeat(1199)}😀${'b'.repeat(300)}`;
    const pieces = sentences(text, 'en');
    expect(pieces.map((s) => s.text.length)).toEqual([1199, 302]);
    expect(pieces[1].text.startsWith('😀')).toBe(true);
  });

  it('spans follow the text, so an offset in a span is an offset in the text', () => {
    const text = 'One. Two? Three…';
    for (const span of sentences(text, 'en')) expect(text.slice(span.start, span.end)).toBe(span.text);
  });

  it('falls back to the default rules for an ill-formed tag, and to a plain rule without a segmenter', () => {
    expect(texts('One. Two.', 'not a tag!')).toEqual(['One. ', 'Two.']);
    vi.stubGlobal('Intl', { ...Intl, Segmenter: undefined });
    expect(texts('Plain rule. “Quoted!” Then… done', 'xx')).toEqual(['Plain rule. ', '“Quoted!” ', 'Then… ', 'done']);
  });

  it('remembers its last results', () => {
    const first = sentences('Remembered text. Here.', 'en');
    expect(sentences('Remembered text. Here.', 'en')).toBe(first);
    expect(sentences('Remembered text. Here.', 'fr')).not.toBe(first);
    for (let i = 0; i < 20; i++) sentences(`Filler ${i}.`, 'en');
    expect(sentences('Remembered text. Here.', 'en')).not.toBe(first);
  });
});
