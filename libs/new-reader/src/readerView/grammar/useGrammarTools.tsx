import { useEffect, useState } from 'react';
import type { TaggedWord } from './grammarText';
import { loadSyllabify, loadTagger } from './grammarTools';

export interface GrammarTools {
  syllabify?: (word: string) => string[];
  tag?: (text: string) => TaggedWord[];
}

/**
 * The grammar aids switched on for a language, loaded the first time they are: the syllable
 * patterns and the English tagger run on the device. None while nothing is on or loaded.
 */
export function useGrammarTools({ syllables, partsOfSpeech, lang }: { syllables: boolean; partsOfSpeech: boolean; lang: string }): GrammarTools | undefined {
  const [tools, setTools] = useState<GrammarTools>();
  useEffect(() => {
    let current = true;
    void Promise.all([syllables ? loadSyllabify(lang) : undefined, partsOfSpeech ? loadTagger(lang) : undefined]).then(([syllabify, tag]) => {
      if (current) setTools(syllabify || tag ? { syllabify, tag } : undefined);
    });
    return () => {
      current = false;
    };
  }, [syllables, partsOfSpeech, lang]);
  return tools;
}
