// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { OLD_OWN_TEXT_KEY, ownTextParagraphs, readOwnText, writeOwnText } from './ownText';
import { itemText } from './text/layout';

function memoryStorage(initial: Record<string, string> = {}) {
  const kept = new Map(Object.entries(initial));
  return {
    kept,
    getItem: (k: string) => kept.get(k) ?? null,
    setItem: (k: string, v: string) => void kept.set(k, v),
    removeItem: (k: string) => void kept.delete(k),
  };
}

describe('own text paragraphs', () => {
  it.each<[string, string, string[]]>([
    ['two paragraphs separated by a blank line', 'First line.\n\nSecond one.', ['First line.', 'Second one.']],
    ['a single line break joins with a space', 'One line\nand the next.', ['One line and the next.']],
    ['Windows line ends and a blank line of spaces', 'A.\r\n  \r\nB.', ['A.', 'B.']],
    ['empty paragraphs dropped', '\n\n  \n\nOnly.\n\n\n', ['Only.']],
    ['nothing at all', '   ', []],
  ])('%s', (_name, text, expected) => {
    const items = ownTextParagraphs(text);
    expect(items.map((item) => itemText(item.parts))).toEqual(expected);
    expect(items.map((item) => item.key)).toEqual(expected.map((_, i) => `text-${i}`));
  });
});

describe('own text storage', () => {
  it('keeps each user’s text apart and removes the older shared key on every read', () => {
    const storage = memoryStorage({ [OLD_OWN_TEXT_KEY]: '{"text":"left by someone else"}' });
    writeOwnText('user-a', { text: 'Mine.', lang: 'fr' }, storage);
    expect(readOwnText('user-b', storage)).toEqual({ text: '' });
    expect(storage.kept.has(OLD_OWN_TEXT_KEY)).toBe(false);
    expect(readOwnText('user-a', storage)).toEqual({ text: 'Mine.', lang: 'fr' });
    writeOwnText(undefined, { text: 'Signed out.' }, storage);
    expect(storage.kept.get('qm-own-text.signed-out')).toBe('{"text":"Signed out."}');
  });

  it('reads unreadable storage as no text', () => {
    const storage = memoryStorage({ 'qm-own-text.u': '{broken' });
    expect(readOwnText('u', storage)).toEqual({ text: '' });
  });
});
