import { useEffect, useState } from 'react';
import { useDocumentWithExtras } from '../../core/DocumentWithExtrasContext';
import { useReaderView } from '../ReaderViewProvider';
import { pdfTextLanguage, type BookLanguage } from './bookLanguage';
import { deviceLang } from './tags';

/**
 * The open book's own language: an EPUB's tag, a PDF's catalog tag or, untagged, its text's
 * when the detector is sure; else the device's (also while a PDF's answer is awaited).
 */
export function useBookLanguageFound(epubLang?: string): BookLanguage {
  const { pdfDocument, type } = useDocumentWithExtras();
  const [found, setFound] = useState<{ doc: unknown; language?: BookLanguage }>();
  useEffect(() => {
    if (type !== 'PDF' || !pdfDocument) return;
    let current = true;
    void pdfTextLanguage(pdfDocument).then((language) => {
      if (current) setFound({ doc: pdfDocument, language });
    });
    return () => {
      current = false;
    };
  }, [pdfDocument, type]);
  if (type === 'EPUB' && epubLang) return { lang: epubLang, from: 'tag' };
  if (type === 'PDF' && found && found.doc === pdfDocument && found.language) return found.language;
  return { lang: deviceLang(), from: 'device' };
}

/** The language the book is read in: the reader's choice for it, else its own. */
export function useBookLanguage(epubLang?: string): { lang: string; note?: 'detected' | 'a guess'; chosen: boolean } {
  const found = useBookLanguageFound(epubLang);
  const { chosenLang } = useReaderView();
  if (chosenLang) return { lang: chosenLang, chosen: true };
  return { lang: found.lang, note: found.from === 'text' ? 'detected' : found.from === 'device' ? 'a guess' : undefined, chosen: false };
}
