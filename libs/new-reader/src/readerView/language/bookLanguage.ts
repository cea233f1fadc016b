import { rawPageText, type PdfTextDocument } from '../text/pdfText';
import { detectLang } from './detect';
import { cleanLang } from './tags';

/** A book's language and where it was found: its own tag, its text, or the device. */
export interface BookLanguage {
  lang: string;
  from: 'tag' | 'text' | 'device';
}

/** An untagged PDF's language is read from at most this many first pages... */
export const LANGUAGE_SAMPLE_PAGES = 10;
/** ...and about this many characters. */
export const LANGUAGE_SAMPLE_CHARS = 2000;

export interface PdfLanguageDocument extends PdfTextDocument {
  getMetadata(): Promise<{ info?: unknown }>;
}

const pdfAnswers = new WeakMap<PdfLanguageDocument, Promise<BookLanguage | undefined>>();

async function findPdfLanguage(doc: PdfLanguageDocument): Promise<BookLanguage | undefined> {
  const metadata = await doc.getMetadata().catch(() => undefined);
  const tagged = cleanLang((metadata?.info as { Language?: unknown } | undefined)?.Language as string | undefined);
  if (tagged) return { lang: tagged, from: 'tag' };
  let sample = '';
  for (let page = 1; page <= Math.min(LANGUAGE_SAMPLE_PAGES, doc.numPages) && sample.length < LANGUAGE_SAMPLE_CHARS; page++) {
    const raw = await rawPageText(doc, page).catch(() => undefined);
    if (raw) sample += `${raw.items.map((item) => item.str).join(' ')} `;
  }
  const detected = detectLang(sample);
  return detected?.sure ? { lang: detected.lang, from: 'text' } : undefined;
}

/**
 * A PDF's language: its catalog's tag, else its text's when the detector is sure of it, else
 * none (the device's language then stands in). Worked out once per document.
 */
export function pdfTextLanguage(doc: PdfLanguageDocument): Promise<BookLanguage | undefined> {
  let answer = pdfAnswers.get(doc);
  if (!answer) pdfAnswers.set(doc, (answer = findPdfLanguage(doc)));
  return answer;
}

/** An EPUB's own language, from its package metadata. */
export function epubLanguage(book: { packaging?: { metadata?: { language?: unknown } } } | undefined): string | undefined {
  const language = book?.packaging?.metadata?.language;
  return typeof language === 'string' ? cleanLang(language) : undefined;
}
