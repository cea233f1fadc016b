// eslint-disable-next-line @typescript-eslint/triple-slash-reference -- the hyphenation package ships no types, and packages that type-check this file through an import see its declarations only by this reference
/// <reference path="./hyphen.d.ts" />
import { areaLogger } from '@quillmere/common';
import { isEnglish, patternsFor, posOf, type PatternName, type TaggedWord } from './grammarText';

const log = areaLogger('reader-view');

/** Never found in words, so a syllable break can be split on without mistaking a character for it. */
const SYLLABLE_BREAK = '\uE000';

type HyphenateSync = (text: string, options?: { hyphenChar?: string; minWordLength?: number }) => string;

// Each set of patterns is its own chunk, loaded the first time syllables are shown in its language.
const PATTERN_LOADERS: Record<PatternName, () => Promise<{ hyphenateSync: HyphenateSync }>> = {
  'en-us': () => import('hyphen/en-us'),
  'en-gb': () => import('hyphen/en-gb'),
  de: () => import('hyphen/de'),
  fr: () => import('hyphen/fr'),
  es: () => import('hyphen/es'),
  it: () => import('hyphen/it'),
  nl: () => import('hyphen/nl'),
  pt: () => import('hyphen/pt'),
};

const syllabifiers = new Map<PatternName, Promise<(word: string) => string[]>>();

/** The syllable splitter for a language, loaded on first use; none for a language without patterns. */
export function loadSyllabify(lang: string): Promise<((word: string) => string[]) | undefined> {
  const name = patternsFor(lang);
  if (!name) return Promise.resolve(undefined);
  let loading = syllabifiers.get(name);
  if (!loading) {
    loading = PATTERN_LOADERS[name]().then(({ hyphenateSync }) => (word: string) => hyphenateSync(word, { hyphenChar: SYLLABLE_BREAK }).split(SYLLABLE_BREAK));
    syllabifiers.set(name, loading);
    loading.catch((error: unknown) => {
      syllabifiers.delete(name);
      log.warn('Syllables unavailable:', error);
    });
  }
  return loading.catch(() => undefined);
}

interface Term {
  offset?: { start: number; length: number };
  tags?: string[];
}
type Tagger = (text: string) => { terms(): { json(options: { offset: boolean }): { terms: Term[] }[] } };

let tagger: Promise<Tagger> | undefined;
const TAG_MEMORY = 500;
const tagged = new Map<string, TaggedWord[]>();

/** Tags a block's whole text (tags depend on the sentence); results are kept per text. */
function tagWith(nlp: Tagger, text: string): TaggedWord[] {
  const known = tagged.get(text);
  if (known) return known;
  const words: TaggedWord[] = [];
  for (const term of nlp(text).terms().json({ offset: true })) {
    const first = term.terms[0];
    const pos = posOf(first?.tags ?? []);
    if (pos && first.offset) words.push({ start: first.offset.start, end: first.offset.start + first.offset.length, pos });
  }
  tagged.set(text, words);
  if (tagged.size > TAG_MEMORY) tagged.delete(tagged.keys().next().value!);
  return words;
}

/** The English tagger, loaded on first use; none for other languages. */
export function loadTagger(lang: string): Promise<((text: string) => TaggedWord[]) | undefined> {
  if (!isEnglish(lang)) return Promise.resolve(undefined);
  if (!tagger) {
    tagger = import('compromise').then((module) => (module.default ?? module) as unknown as Tagger);
    tagger.catch((error: unknown) => {
      tagger = undefined;
      log.warn('Parts of speech unavailable:', error);
    });
  }
  return tagger.then(
    (nlp) => (text: string) => tagWith(nlp, text),
    () => undefined,
  );
}
