import { COMMON_WORDS, COMMON_WORDS_BY_LANG, TELLING_LETTERS } from './commonWords';
import { baseOf } from './tags';

/**
 * The on-device language detector. It never sends text anywhere: scripts that belong to one
 * language decide at once, Latin-script text by its common words and telling letters.
 */

export interface Detected {
  lang: string;
  sure: boolean;
  /** For Latin-script text: per language, its common words plus its letter points. */
  scores: Record<string, number>;
}

/** The detector reads this many characters. */
export const DETECT_CHARS = 4000;

type Range = readonly [from: number, to: number];

/** Scripts that belong to one language, in the order that breaks ties. */
const SCRIPTS: ReadonlyArray<readonly [lang: string, ranges: readonly Range[]]> = [
  ['ko', [[0xac00, 0xd7af], [0x1100, 0x11ff]]],
  ['ja', [[0x3040, 0x30ff]]],
  ['zh', [[0x4e00, 0x9fff], [0x3400, 0x4dbf]]],
  ['ar', [[0x0600, 0x06ff], [0x0750, 0x077f]]],
  ['he', [[0x0590, 0x05ff]]],
  ['hi', [[0x0900, 0x097f]]],
  ['bn', [[0x0980, 0x09ff]]],
  ['pa', [[0x0a00, 0x0a7f]]],
  ['gu', [[0x0a80, 0x0aff]]],
  ['ta', [[0x0b80, 0x0bff]]],
  ['te', [[0x0c00, 0x0c7f]]],
  ['kn', [[0x0c80, 0x0cff]]],
  ['ml', [[0x0d00, 0x0d7f]]],
  ['si', [[0x0d80, 0x0dff]]],
  ['th', [[0x0e00, 0x0e7f]]],
  ['lo', [[0x0e80, 0x0eff]]],
  ['my', [[0x1000, 0x109f]]],
  ['km', [[0x1780, 0x17ff]]],
  ['el', [[0x0370, 0x03ff]]],
  ['ru', [[0x0400, 0x04ff]]],
  ['hy', [[0x0530, 0x058f]]],
  ['ka', [[0x10a0, 0x10ff]]],
  ['am', [[0x1200, 0x137f]]],
];

const LATIN: readonly Range[] = [
  [0x61, 0x7a],
  [0x41, 0x5a],
  [0x00c0, 0x024f],
  [0x1e00, 0x1eff],
];

const inRanges = (code: number, ranges: readonly Range[]) => ranges.some(([from, to]) => code >= from && code <= to);

const UKRAINIAN = /[іїєґ]/iu;
const PERSIAN_LETTERS = /[پچژگ]/u;
const URDU_LETTERS = /[ٹڈڑںے]/u;
const VIETNAMESE = /[ơưăđạảấầẩẫậắằẳẵặẹẻẽếềểễệỉịọỏốồổỗộớờởỡợụủứừửữựỳỵỷỹ]/giu;
const WORD = /[\p{L}'’]+/gu;

/** The language of a text, or none when it cannot tell (too few letters, nothing recognised). */
export function detectLang(text: string): Detected | undefined {
  const sample = text.slice(0, DETECT_CHARS);
  let latin = 0;
  const counts = new Array<number>(SCRIPTS.length).fill(0);
  for (const char of sample) {
    const code = char.codePointAt(0)!;
    if (inRanges(code, LATIN)) {
      latin++;
      continue;
    }
    const script = SCRIPTS.findIndex(([, ranges]) => inRanges(code, ranges));
    if (script >= 0) counts[script]++;
  }

  let best = 0;
  for (let i = 1; i < counts.length; i++) if (counts[i] > counts[best]) best = i;
  // Without letters of any script there is nothing to go on ("12345" is no language at all).
  if (counts[best] > 0 && counts[best] >= latin) {
    let lang = SCRIPTS[best][0];
    const kana = counts[SCRIPTS.findIndex(([l]) => l === 'ja')];
    if (lang === 'zh' && kana > 0) lang = 'ja';
    else if (lang === 'ru' && UKRAINIAN.test(sample)) lang = 'uk';
    else if (lang === 'ar' && PERSIAN_LETTERS.test(sample)) lang = URDU_LETTERS.test(sample) ? 'ur' : 'fa';
    return { lang, sure: counts[best] >= 2, scores: {} };
  }

  if (latin < 3) return undefined;
  if ((sample.match(VIETNAMESE) ?? []).length >= 2) return { lang: 'vi', sure: true, scores: {} };

  // Insertion order records which language scored first, which breaks ties.
  const scores = new Map<string, number>();
  const add = (lang: string, points: number) => scores.set(lang, (scores.get(lang) ?? 0) + points);
  const lower = sample.toLowerCase();
  for (const [word] of lower.matchAll(WORD)) {
    for (const [lang, words] of COMMON_WORDS) if (words.has(word)) add(lang, 1);
  }
  for (const char of lower) {
    const lang = TELLING_LETTERS.get(char);
    if (lang) add(lang, 2);
  }
  if (scores.size === 0) return undefined;

  let top: [string, number] | undefined;
  let runnerUp = 0;
  for (const entry of scores) {
    if (!top || entry[1] > top[1]) {
      if (top) runnerUp = Math.max(runnerUp, top[1]);
      top = entry;
    } else runnerUp = Math.max(runnerUp, entry[1]);
  }
  const [lang, score] = top!;
  return { lang, sure: score >= 2 && score >= 1.5 * runnerUp + 1, scores: Object.fromEntries(scores) };
}

/**
 * Whether a detection is clearly not the given language: another base language, and either the
 * detector is sure, or it scored at least 2, nothing else scored as much, and the given
 * language scored nothing.
 */
export function clearlyNot(detected: Detected | undefined, lang: string): boolean {
  if (!detected) return false;
  const other = baseOf(lang);
  if (baseOf(detected.lang) === other) return false;
  if (detected.sure) return true;
  const own = detected.scores[detected.lang] ?? 0;
  if (own < 2) return false;
  const rivals = Object.entries(detected.scores).some(([l, score]) => l !== detected.lang && score >= own);
  return !rivals && !(detected.scores[other] > 0);
}

/** The sentence's language when it is clearly not the given one (a French line in an English book), else none. */
export function otherLanguage(sentence: string, lang: string): string | undefined {
  const detected = detectLang(sentence);
  return detected && clearlyNot(detected, lang) ? detected.lang : undefined;
}

/** Word positions considered for a language break: runs of letters and apostrophes. */
function wordsOf(text: string): { start: number; word: string }[] {
  return [...text.matchAll(WORD)].map((match) => ({ start: match.index!, word: match[0] }));
}

const FEW_WORDS = 4;
/** Beyond this many words only capitalised words are tried as break points. */
const EVERY_WORD_MAX = 60;
/** Searches for a break in a row: the first and four more. */
const MAX_SEARCHES = 5;
const CAPITALISED = /^\p{Lu}/u;
const LEFT_ENDS_CLAUSE = /[:;,–—-]\s*$/;

function firstBreak(text: string): number | undefined {
  const words = wordsOf(text);
  if (words.length < FEW_WORDS) return undefined;
  const onlyCapitalised = words.length > EVERY_WORD_MAX;
  let best: { at: number; score: number } | undefined;
  for (let i = 2; i <= words.length - 2; i++) {
    const { start, word } = words[i];
    const capitalised = CAPITALISED.test(word);
    if (onlyCapitalised && !capitalised) continue;
    const leftText = text.slice(0, start);
    const rightText = text.slice(start);
    const left = detectLang(leftText);
    const right = detectLang(rightText);
    if (!left || !right || !clearlyNot(left, right.lang) || !clearlyNot(right, left.lang)) continue;
    let score = 1;
    if (capitalised) score += 2;
    if (COMMON_WORDS_BY_LANG.get(baseOf(right.lang))?.has(word.toLowerCase())) score += 1;
    if (LEFT_ENDS_CLAUSE.test(leftText)) score += 1;
    if (!best || score > best.score) best = { at: start, score };
  }
  return best?.at;
}

/**
 * Where the language changes inside one sentence, as offsets into the text: a worksheet's
 * instruction in one language with its example in another, joined into one paragraph.
 */
export function languageBreaks(text: string): number[] {
  const breaks: number[] = [];
  let offset = 0;
  for (let search = 0; search < MAX_SEARCHES; search++) {
    const at = firstBreak(text.slice(offset));
    if (at === undefined || at === 0) break;
    offset += at;
    breaks.push(offset);
  }
  return breaks;
}
