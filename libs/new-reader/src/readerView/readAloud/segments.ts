import { sentences, type Span } from '../segments';
import type { SpeechMark } from './speechApi';

/**
 * Sentences and words as read aloud walks them: every offset is a UTF-16 offset in the block's
 * text, as the DOM and the speech marks count.
 */

export interface Word {
  start: number;
  end: number;
}

const SAYABLE = /[\p{L}\p{N}]/u;
const PLAIN_WORD = /[\p{L}\p{N}][\p{L}\p{N}'’-]*/gu;

type WordSegmenter = { segment(text: string): Iterable<{ segment: string; index: number; isWordLike?: boolean }> };
type SegmenterConstructor = new (locale?: string, options?: { granularity: 'word' }) => WordSegmenter;

function wordSegmenter(lang: string): WordSegmenter | undefined {
  const Segmenter = (Intl as unknown as { Segmenter?: SegmenterConstructor }).Segmenter;
  if (!Segmenter) return undefined;
  try {
    return new Segmenter(lang, { granularity: 'word' });
  } catch {
    return new Segmenter(undefined, { granularity: 'word' });
  }
}

/** The text's words: the segmenter's word-like segments, else runs of letters and digits. */
export function words(text: string, lang: string): Word[] {
  const segmenter = wordSegmenter(lang);
  if (segmenter) {
    const out: Word[] = [];
    for (const s of segmenter.segment(text)) if (s.isWordLike) out.push({ start: s.index, end: s.index + s.segment.length });
    return out;
  }
  return [...text.matchAll(PLAIN_WORD)].map((m) => ({ start: m.index, end: m.index + m[0].length }));
}

/** A span's text without its surrounding white space. */
export function trim(text: string, span: { start: number; end: number }): Word {
  let { start, end } = span;
  while (start < end && /\s/.test(text[start])) start++;
  while (end > start && /\s/.test(text[end - 1])) end--;
  return { start, end };
}

/** The word containing `at`, if any. */
export function wordAt(text: string, at: number, lang: string): Word | undefined {
  return words(text, lang).find((w) => w.start <= at && at < w.end);
}

/** The start of the word containing `at`, else `at` itself. */
export const startOfWord = (text: string, at: number, lang: string) => wordAt(text, at, lang)?.start ?? at;

const sayable = (text: string, span: Word) => SAYABLE.test(text.slice(span.start, span.end));

/** The trimmed sentences that have something to say. */
function sayableSentences(text: string, lang: string): Word[] {
  return sentences(text, lang)
    .map((s) => trim(text, s))
    .filter((s) => sayable(text, s));
}

/**
 * The stretch to read from `from`: from the start of the word there to the end of the first
 * sentence that ends after it, trimmed, with a letter or digit in it; none at the end.
 */
export function nextSentence(text: string, from: number, lang: string): Word | undefined {
  const at = startOfWord(text, from, lang);
  for (const sentence of sentences(text, lang)) {
    if (sentence.end <= at) continue;
    const stretch = trim(text, { start: Math.max(sentence.start, at), end: sentence.end });
    if (stretch.start < stretch.end && sayable(text, stretch)) return stretch;
  }
  return undefined;
}

/** The trimmed sentence holding the span's start and the span's offset in it; a span it does not cover is its own sentence. */
export function wholeSentence(text: string, span: Word, lang: string): { sentence: Word; offset: number } {
  const holding: Span | undefined = sentences(text, lang).find((s) => s.start <= span.start && span.start < s.end);
  if (holding) {
    const sentence = trim(text, holding);
    if (sentence.start <= span.start && span.end <= sentence.end) return { sentence, offset: span.start - sentence.start };
  }
  return { sentence: span, offset: 0 };
}

/** How far into a sentence "back" restarts it rather than going to the one before. */
export const BACK_RESTARTS_AFTER = 12;

/** Where "back" goes from `at`: the start of its sentence when well into it, else the previous sentence's; none before the first. */
export function previousSentenceStart(text: string, at: number, lang: string): number | undefined {
  const list = sayableSentences(text, lang);
  if (list.length === 0) return undefined;
  let index = list.findIndex((s) => s.start <= at && at < s.end);
  if (index < 0) {
    index = list.findLastIndex((s) => s.start <= at);
    if (index < 0) return undefined;
  }
  if (at - list[index].start > BACK_RESTARTS_AFTER) return list[index].start;
  return index > 0 ? list[index - 1].start : undefined;
}

/** The start of the block's last sentence with something to say. */
export function lastSentenceStart(text: string, lang: string): number | undefined {
  return sayableSentences(text, lang).at(-1)?.start;
}

/** The word marks in time order. */
export const wordMarks = (marks: readonly SpeechMark[]) => marks.filter((m) => m.type === 'word').sort((a, b) => a.timeMs - b.timeMs);

/** The index of the last word whose time is at or before `timeMs` (binary search); -1 before the first. */
export function wordIndexAt(marks: readonly SpeechMark[], timeMs: number): number {
  let low = 0;
  let high = marks.length - 1;
  let found = -1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (marks[mid].timeMs <= timeMs) {
      found = mid;
      low = mid + 1;
    } else high = mid - 1;
  }
  return found;
}
