// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanLang, deviceLang, pickLang } from './tags';

describe('cleanLang', () => {
  it.each<[string | undefined, string | undefined]>([
    ['en_US', 'en-US'],
    [' fr ', 'fr'],
    ['EN-gb', 'en-GB'],
    ['zh-hant-tw', 'zh-Hant-TW'],
    ['', undefined],
    ['x-klingon', undefined],
    ['und', undefined],
    ['zxx', undefined],
    ['mul', undefined],
    ['C', undefined],
    ['en US', undefined],
    [undefined, undefined],
  ])('%j → %j', (tag, expected) => {
    expect(cleanLang(tag)).toBe(expected);
  });
});

describe('device language', () => {
  afterEach(() => vi.unstubAllGlobals());
  it.each([
    ['C', 'en'],
    ['de_DE', 'de-DE'],
    ['', 'en'],
  ])('the web view\'s %j reads as %j', (language, expected) => {
    vi.stubGlobal('navigator', { language });
    expect(deviceLang()).toBe(expected);
  });

  it('is the last choice of pickLang', () => {
    vi.stubGlobal('navigator', { language: 'it-IT' });
    expect(pickLang('und', 'x-private', 'pt_BR')).toBe('pt-BR');
    expect(pickLang(undefined, '')).toBe('it-IT');
  });
});
