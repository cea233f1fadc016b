import type { SeedAccount } from '../seed/demo-school.ts';
import { refuse } from './errors.ts';
import type { RecordStore } from './store.ts';

/** The languages the stand-in translation service offers. */
export const TRANSLATE_LANGUAGES = [
  { code: 'ar', name: 'Arabic' },
  { code: 'zh', name: 'Chinese' },
  { code: 'nl', name: 'Dutch' },
  { code: 'en', name: 'English' },
  { code: 'fr', name: 'French' },
  { code: 'de', name: 'German' },
  { code: 'it', name: 'Italian' },
  { code: 'ja', name: 'Japanese' },
  { code: 'pl', name: 'Polish' },
  { code: 'pt', name: 'Portuguese' },
  { code: 'es', name: 'Spanish' },
  { code: 'uk', name: 'Ukrainian' },
];

/** Texts in one request, and characters in one text, the service takes. */
export const TRANSLATE_MAX_TEXTS = 25;
export const TRANSLATE_MAX_CHARS = 5000;
/** Texts a user may have translated in a day, unless a test sets another allowance. */
export const DEFAULT_TRANSLATE_ALLOWANCE = 10_000;

/** A few words per language, enough to tell which language a text is in. */
const WORDS: Record<string, string[]> = {
  fr: ['le', 'la', 'les', 'et', 'est', 'je', 'une', 'des', 'souvent', 'pour', 'avec'],
  es: ['el', 'los', 'las', 'y', 'es', 'una', 'por', 'para', 'con', 'muy'],
  de: ['der', 'die', 'das', 'und', 'ist', 'ein', 'nicht', 'mit', 'auf'],
  en: ['the', 'and', 'is', 'of', 'to', 'in', 'it', 'that', 'was', 'for', 'with'],
};

/** The language of a text by the words of the table it has most of; English when it has none. */
export function sourceLanguage(text: string): string {
  const words = text.toLowerCase().match(/\p{L}+/gu) ?? [];
  let best = 'en';
  let bestCount = 0;
  for (const [lang, list] of Object.entries(WORDS)) {
    const count = words.filter((w) => list.includes(w)).length;
    if (count > bestCount) [best, bestCount] = [lang, count];
  }
  return best;
}

/** The service's translation: the same every time, and marked so a test can tell it from the text. */
export const markedTranslation = (text: string, target: string) => `[${target}] ${text}`;

interface Usage {
  allowance: number;
  used: Map<string, number>;
}

const usage = new WeakMap<RecordStore, Usage>();

/** The translation allowance and what each user has used, per set of records (a reset starts afresh). */
export function translationUsage(store: RecordStore): Usage {
  let held = usage.get(store);
  if (!held) usage.set(store, (held = { allowance: DEFAULT_TRANSLATE_ALLOWANCE, used: new Map() }));
  return held;
}

export interface TranslateRequest {
  texts: string[];
  target: string;
  cache: boolean;
}

/** Checks a request's body: a list of 1 to 25 texts of at most 5000 characters and a language offered. */
export function translateRequest(body: unknown): TranslateRequest {
  const request = (body ?? {}) as Partial<Record<keyof TranslateRequest, unknown>>;
  const { texts, target, cache } = request;
  if (!Array.isArray(texts) || texts.length === 0 || texts.length > TRANSLATE_MAX_TEXTS || !texts.every((t) => typeof t === 'string')) {
    refuse(400, `texts must be a list of 1 to ${TRANSLATE_MAX_TEXTS} strings`);
  }
  if ((texts as string[]).some((t) => t.length > TRANSLATE_MAX_CHARS)) refuse(400, `a text is longer than ${TRANSLATE_MAX_CHARS} characters`);
  if (typeof target !== 'string' || !TRANSLATE_LANGUAGES.some((l) => l.code === target)) refuse(400, 'target must be a language the service offers');
  return { texts: texts as string[], target: target as string, cache: cache !== false };
}

/** Translates the texts for the user, within their daily allowance. */
export function translateTexts(store: RecordStore, user: SeedAccount, request: TranslateRequest) {
  const held = translationUsage(store);
  const used = held.used.get(user.id) ?? 0;
  if (used + request.texts.length > held.allowance) refuse(429, 'daily-limit');
  held.used.set(user.id, used + request.texts.length);
  return { results: request.texts.map((text) => ({ translated: markedTranslation(text, request.target), source: sourceLanguage(text) })) };
}
