// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { COLUMN_WIDTH, DEFAULT_SETTINGS, LINE_SPACING, nextRate, parseSettings, readSettings, SETTINGS_KEY, stepped, TEXT_SIZE, withRecentLanguage, writeSettings } from './settings';

describe('stored settings', () => {
  it.each<[string, unknown, Partial<typeof DEFAULT_SETTINGS>]>([
    ['a text size of 5 and a rate of 3', { textSize: 5, rate: 3 }, { textSize: 2, rate: 1 }],
    ['values below their ranges', { textSize: 0.1, lineSpacing: 0, columnWidth: 10 }, { textSize: 0.875, lineSpacing: 1.2, columnWidth: 35 }],
    ['a rate of the list', { rate: 1.25 }, { rate: 1.25 }],
    ['numbers as text', { textSize: '1.5', columnWidth: null }, { textSize: 1.125, columnWidth: 65 }],
    ['a number that is not finite', { lineSpacing: Number.POSITIVE_INFINITY }, { lineSpacing: 1.6 }],
    ['an unknown font and theme', { font: 'comic', theme: 'neon' }, { font: 'default', theme: 'light' }],
    ['known ones', { font: 'lexend', theme: 'sepia' }, { font: 'lexend', theme: 'sepia' }],
    ['flags that are not booleans', { lineFocus: 'yes', nouns: 1, syllables: true }, { lineFocus: false, nouns: false, syllables: true }],
    ['recent languages with other values and too many', { recentLanguages: ['fr', 3, 'de', 'es', 'it', 'pt', 'nl'] }, { recentLanguages: ['fr', 'de', 'es', 'it', 'pt'] }],
    ['a voice and target that are not text', { voice: 7, translateTo: ['fr'] }, { voice: '', translateTo: '' }],
  ])('%s read back', (_name, stored, expected) => {
    expect(parseSettings(stored)).toMatchObject(expected);
  });

  it.each([
    ['nothing stored', null],
    ['text that is not JSON', '{textSize'],
    ['a list', '[1,2]'],
  ])('give the defaults for %s', (_name, stored) => {
    const storage = { getItem: () => stored, setItem: () => {} };
    expect(readSettings(storage)).toEqual(DEFAULT_SETTINGS);
  });

  it('give the defaults when storage cannot be read, and ignore a failed write', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('full');
      },
    };
    expect(readSettings(broken)).toEqual(DEFAULT_SETTINGS);
    expect(() => writeSettings({ ...DEFAULT_SETTINGS, textSize: 1.5 }, broken)).not.toThrow();
  });

  it('round-trip through storage', () => {
    const kept = new Map<string, string>();
    const storage = { getItem: (k: string) => kept.get(k) ?? null, setItem: (k: string, v: string) => void kept.set(k, v) };
    writeSettings({ ...DEFAULT_SETTINGS, theme: 'dark', recentLanguages: ['fr'] }, storage);
    expect(kept.has(SETTINGS_KEY)).toBe(true);
    expect(readSettings(storage)).toMatchObject({ theme: 'dark', recentLanguages: ['fr'] });
  });
});

describe('steps', () => {
  it.each<[number, 1 | -1, typeof TEXT_SIZE, number]>([
    [1.125, 1, TEXT_SIZE, 1.25],
    [2, 1, TEXT_SIZE, 2],
    [0.875, -1, TEXT_SIZE, 0.875],
    [1.6, 1, LINE_SPACING, 1.7],
    [2.3, 1, LINE_SPACING, 2.4],
    [1.3, -1, LINE_SPACING, 1.2],
    [65, 1, COLUMN_WIDTH, 70],
  ])('%s stepped %s gives %s', (value, direction, range, expected) => {
    expect(stepped(value, direction, range)).toBe(expected);
  });

  it('recent languages put the newest first without repeats, at most five', () => {
    expect(withRecentLanguage(['de', 'fr', 'es', 'it', 'pt'], 'fr')).toEqual(['fr', 'de', 'es', 'it', 'pt']);
    expect(withRecentLanguage(['de', 'fr', 'es', 'it', 'pt'], 'nl')).toEqual(['nl', 'de', 'fr', 'es', 'it']);
  });

  it('the speed steps up and wraps round', () => {
    expect([0.75, 1, 1.25, 1.5, 2].map(nextRate)).toEqual([1, 1.25, 1.5, 2, 0.75]);
  });
});
