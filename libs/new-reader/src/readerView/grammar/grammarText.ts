import { baseOf } from '../language/tags';
import type { LaidPart } from '../text/layout';
import { runsText } from '../text/runs';

/** The parts of speech the grammar aids colour. */
export type Pos = 'noun' | 'verb' | 'adjective' | 'adverb';

/** A tagged word of a block's text, by character offset. */
export interface TaggedWord {
  start: number;
  end: number;
  pos: Pos;
}

/** A run's text cut into words and what lies between, each word with its part of speech and syllables. */
export interface Piece {
  text: string;
  word: boolean;
  pos?: Pos;
  syllables?: string[];
}

export type PatternName = 'en-us' | 'en-gb' | 'de' | 'fr' | 'es' | 'it' | 'nl' | 'pt';

const BRITISH_REGIONS = new Set(['gb', 'au', 'nz', 'ie', 'za', 'in']);
const PATTERN_LANGUAGES = new Set(['de', 'fr', 'es', 'it', 'nl', 'pt']);

/** The syllable patterns for a language: British English for its regions, American for other English; none for languages without. */
export function patternsFor(lang: string): PatternName | undefined {
  const [base, ...rest] = lang.toLowerCase().split(/[-_]/);
  if (base === 'en') return rest.some((subtag) => BRITISH_REGIONS.has(subtag)) ? 'en-gb' : 'en-us';
  return PATTERN_LANGUAGES.has(base) ? (base as PatternName) : undefined;
}

/** Parts of speech are tagged for English only. */
export const isEnglish = (lang: string): boolean => baseOf(lang) === 'en';

/** The first of noun, verb, adjective and adverb among a term's tags; a pronoun gets none. */
export function posOf(tags: readonly string[]): Pos | undefined {
  if (tags.includes('Pronoun')) return undefined;
  if (tags.includes('Noun')) return 'noun';
  if (tags.includes('Verb')) return 'verb';
  if (tags.includes('Adjective')) return 'adjective';
  if (tags.includes('Adverb')) return 'adverb';
  return undefined;
}

/** Where each part starts in the block's text: a space before every part but the first and those that rejoin a hyphenated word. */
export function partStarts(parts: readonly Pick<LaidPart, 'runs' | 'join'>[]): number[] {
  const starts: number[] = [];
  let offset = 0;
  parts.forEach((part, i) => {
    if (i > 0 && part.join !== 'hyphen') offset += 1;
    starts.push(offset);
    offset += runsText(part.runs).length;
  });
  return starts;
}

/** A block's text for tagging, as the parts sit in it (see `partStarts`). */
export function blockText(parts: readonly Pick<LaidPart, 'runs' | 'join'>[]): string {
  return parts.map((part, i) => (i > 0 && part.join !== 'hyphen' ? ' ' : '') + runsText(part.runs)).join('');
}

const WORD = /[\p{L}\p{N}][\p{L}\p{N}'’]*/gu;

/**
 * A run's text as pieces. Each word takes the part of speech of the tagged word its start falls
 * in (`base` is the run's offset in the tagged text) and its syllables when it has more than
 * one that join back into it exactly. The pieces always put back the run's text as it was.
 */
export function pieces(text: string, base: number, tagged: readonly TaggedWord[], syllabify?: (word: string) => string[]): Piece[] {
  const out: Piece[] = [];
  let at = 0;
  for (const match of text.matchAll(WORD)) {
    const start = match.index!;
    if (start > at) out.push({ text: text.slice(at, start), word: false });
    const word = match[0];
    const offset = base + start;
    const pos = tagged.find((t) => offset >= t.start && offset < t.end)?.pos;
    const syllables = syllabify?.(word);
    out.push({
      text: word,
      word: true,
      ...(pos ? { pos } : {}),
      ...(syllables && syllables.length > 1 && syllables.join('') === word ? { syllables } : {}),
    });
    at = start + word.length;
  }
  if (at < text.length) out.push({ text: text.slice(at), word: false });
  return out;
}
