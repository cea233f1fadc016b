import { languageBreaks } from './language/detect';

/**
 * Sentences of a text, the unit that is translated in pieces and read aloud: every client cuts
 * a text the same way, so the pieces meet the services' caches.
 */

export interface Span {
  start: number;
  /** Past the sentence's trailing white space. */
  end: number;
  text: string;
}

/** The longest piece read in one go (the speech service takes 1500). */
export const MAX_SENTENCE = 1200;
/** A long piece is cut at its last space only when that space lies further in than this. */
const MIN_CUT = 600;
/** How many results are remembered, by language and text. */
const MEMORY = 20;

// Abbreviations that end in a full stop without ending the sentence.
const ABBREVIATION_AT_END = /(?<![\p{L}\p{N}])(?:mrs|mr|ms|dr|prof|sr|jr|st|mt|vs|etc|e\.g|i\.e|no|fig|approx)\.['"’”]?\s*$/iu;
// Without a segmenter: a run ending with full stops, "!", "?" or "…", closing quotes or brackets, then white space; or the text's end.
const PLAIN_SENTENCE = /[^]*?(?:[.!?…]+['"‘’“”)\]]*\s+|$)/gu;

type SegmenterConstructor = new (locale?: string, options?: { granularity: 'sentence' }) => {
  segment(text: string): Iterable<{ segment: string; index: number }>;
};

function segmenterFor(lang: string): { segment(text: string): Iterable<{ segment: string; index: number }> } | undefined {
  const Segmenter = (Intl as unknown as { Segmenter?: SegmenterConstructor }).Segmenter;
  if (!Segmenter) return undefined;
  try {
    return new Segmenter(lang, { granularity: 'sentence' });
  } catch {
    // An ill-formed tag: the default locale's rules.
    return new Segmenter(undefined, { granularity: 'sentence' });
  }
}

function rawSentences(text: string, lang: string): Span[] {
  const segmenter = segmenterFor(lang);
  const spans: Span[] = [];
  if (segmenter) {
    for (const { segment, index } of segmenter.segment(text)) spans.push({ start: index, end: index + segment.length, text: segment });
    return spans;
  }
  for (const match of text.matchAll(PLAIN_SENTENCE)) {
    if (match[0] === '') continue;
    spans.push({ start: match.index!, end: match.index! + match[0].length, text: match[0] });
  }
  return spans;
}

function joinedAbbreviations(spans: Span[], text: string): Span[] {
  const out: Span[] = [];
  for (const span of spans) {
    const last = out[out.length - 1];
    if (last && ABBREVIATION_AT_END.test(last.text)) out[out.length - 1] = { start: last.start, end: span.end, text: text.slice(last.start, span.end) };
    else out.push(span);
  }
  return out;
}

function cutAt(span: Span, offsets: readonly number[], text: string): Span[] {
  const pieces: Span[] = [];
  let start = span.start;
  for (const offset of offsets) {
    if (offset <= start || offset >= span.end) continue;
    pieces.push({ start, end: offset, text: text.slice(start, offset) });
    start = offset;
  }
  pieces.push({ start, end: span.end, text: text.slice(start, span.end) });
  return pieces;
}

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

function cutLong(span: Span, text: string): Span[] {
  const pieces: Span[] = [];
  let start = span.start;
  while (span.end - start > MAX_SENTENCE) {
    const window = text.slice(start, start + MAX_SENTENCE);
    const space = Math.max(window.lastIndexOf(' '), window.lastIndexOf('\n'), window.lastIndexOf('\t'));
    let end = start + (space > MIN_CUT ? space + 1 : MAX_SENTENCE);
    // A cut at the limit itself never splits a surrogate pair.
    if (space <= MIN_CUT && isHighSurrogate(text.charCodeAt(end - 1))) end -= 1;
    pieces.push({ start, end, text: text.slice(start, end) });
    start = end;
  }
  pieces.push({ start, end: span.end, text: text.slice(start, span.end) });
  return pieces;
}

const remembered = new Map<string, readonly Span[]>();

/**
 * The text's sentences in the language's rules: abbreviations such as "Mr." rejoined, each
 * sentence cut where its language changes, and pieces longer than 1200 characters cut at a
 * space. Spans include their trailing white space and cover the whole text.
 */
export function sentences(text: string, lang: string): readonly Span[] {
  const key = `${lang}\u0000${text}`;
  const known = remembered.get(key);
  if (known) {
    remembered.delete(key);
    remembered.set(key, known);
    return known;
  }
  const spans = joinedAbbreviations(rawSentences(text, lang), text)
    .flatMap((span) => cutAt(span, languageBreaks(span.text).map((at) => span.start + at), text))
    .flatMap((span) => cutLong(span, text));
  remembered.set(key, spans);
  if (remembered.size > MEMORY) remembered.delete(remembered.keys().next().value!);
  return spans;
}
