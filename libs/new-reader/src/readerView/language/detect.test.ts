// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { detectLang, languageBreaks, otherLanguage } from './detect';

describe('detectLang', () => {
  it.each<[string, string, string | undefined, boolean | undefined]>([
    ['an English sentence', 'Write the answer to each of the following questions below.', 'en', true],
    ['a French lesson line', 'Je prépare souvent les repas.', 'fr', true],
    ['Spanish by its telling letters', 'El niño pequeño', 'es', true],
    ['German by ß', 'Die Straße', 'de', true],
    ['Cyrillic', 'Привет, как дела?', 'ru', true],
    ['Cyrillic with ї is Ukrainian', 'Київ — столиця', 'uk', true],
    ['Arabic script', 'مرحبا بالعالم', 'ar', true],
    ['Arabic script with پ and ے is Urdu', 'پاکستان ہے', 'ur', true],
    ['Arabic script with only پ is Persian', 'پدر من', 'fa', true],
    ['ideographs with kana are Japanese', '日本語のテキスト', 'ja', true],
    ['ideographs alone are Chinese', '中文文本', 'zh', true],
    ['two letters of a script are sure', '한국', 'ko', true],
    ['a lone letter of a script', 'a 한', 'ko', false],
    ['Vietnamese by its own letters', 'Tôi đang học tiếng Việt', 'vi', true],
    ['one common word is not sure', 'Hello Bob Smith', 'en', false],
  ])('%s', (_name, text, lang, sure) => {
    const detected = detectLang(text);
    expect(detected?.lang).toBe(lang);
    if (sure !== undefined) expect(detected?.sure).toBe(sure);
  });

  it.each([
    ['digits only', '12345'],
    ['punctuation only', '… — !!'],
    ['fewer than three Latin letters', 'ok 12'],
    ['Latin words it does not know', 'Zyx qwv brrm'],
  ])('gives nothing for %s', (_name, text) => {
    expect(detectLang(text)).toBeUndefined();
  });

  it('breaks ties by the language that scored first', () => {
    // "de" scores for Spanish first (list order), then Portuguese, Dutch and Turkish; "het" only for Dutch.
    const detected = detectLang('de het')!;
    expect(detected.scores).toEqual({ es: 1, pt: 1, nl: 2, tr: 1 });
    expect(detected.lang).toBe('nl');
    // French and Spanish both score 2 for "la la"; French comes first in the list.
    expect(detectLang('la la')).toMatchObject({ lang: 'fr', sure: false });
  });

  it('reads only the first 4000 characters', () => {
    expect(detectLang(`${'x '.repeat(2000)}the and is of to`)).toBeUndefined();
  });
});

describe('otherLanguage', () => {
  it.each<[string, string, string | undefined]>([
    ['Je prépare souvent les repas.', 'en', 'fr'],
    ['Je prépare souvent les repas.', 'fr-CA', undefined],
    ['What is the answer to this?', 'en-GB', undefined],
    // Two French words and an English one: French scores 2, but English scores too.
    ['le chat is la', 'en', undefined],
    ['le chat la', 'en', 'fr'],
    ['12345', 'en', undefined],
  ])('%j in %s → %s', (sentence, lang, expected) => {
    expect(otherLanguage(sentence, lang)).toBe(expected);
  });
});

describe('languageBreaks', () => {
  it('finds where an instruction in one language gives way to an example in another', () => {
    const text = 'say how often I do household tasks Je prépare souvent les repas.';
    expect(languageBreaks(text)).toEqual([text.indexOf('Je')]);
  });

  it('finds a second change further down the text', () => {
    const text = 'Read this: Je mange une pomme et je bois du lait avec mon frère et ma sœur tous les jours. Then write the answer.';
    const breaks = languageBreaks(text);
    expect(breaks.map((at) => text.slice(at, at + 4))).toEqual(['Je m', 'Then']);
  });

  it.each([
    ['fewer than four words', 'Hello Je suis'],
    ['one language throughout', 'The water in the river flows past the mill and into the sea.'],
  ])('finds none in %s', (_name, text) => {
    expect(languageBreaks(text)).toEqual([]);
  });
});
