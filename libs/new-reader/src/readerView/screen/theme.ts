import type { Pos } from '../grammar/grammarText';
import type { ReaderFont, ReaderTheme } from '../settings';

export interface FontChoice {
  id: ReaderFont;
  label: string;
  family: string;
}

/** The faces reader view offers; the last three are carried by the program itself. */
export const FONTS: readonly FontChoice[] = [
  { id: 'default', label: 'Default', family: 'Georgia, "Times New Roman", serif' },
  { id: 'opendyslexic', label: 'OpenDyslexic', family: '"OpenDyslexic", sans-serif' },
  { id: 'atkinson', label: 'Atkinson Hyperlegible', family: '"Atkinson Hyperlegible", sans-serif' },
  { id: 'lexend', label: 'Lexend', family: '"Lexend", sans-serif' },
];

export interface ThemeColours {
  id: ReaderTheme;
  label: string;
  background: string;
  text: string;
  muted: string;
  /** The spoken word's highlight, and its text. */
  word: string;
  wordText: string;
  sentence: string;
  pos: Record<Pos, string>;
}

export const THEMES: readonly ThemeColours[] = [
  {
    id: 'light',
    label: 'Light',
    background: '#ffffff',
    text: '#1f2328',
    muted: '#6b7280',
    word: '#fcd34d',
    wordText: '#1f2328',
    sentence: '#fef3c7',
    pos: { noun: '#6d28d9', verb: '#c2410c', adjective: '#15803d', adverb: '#a16207' },
  },
  {
    id: 'sepia',
    label: 'Sepia',
    background: '#f4ecd8',
    text: '#4a3b28',
    muted: '#6b5843',
    word: '#e8b65a',
    wordText: '#2e2418',
    sentence: '#efdcb4',
    pos: { noun: '#5b21b6', verb: '#9a3412', adjective: '#166534', adverb: '#854d0e' },
  },
  {
    id: 'dark',
    label: 'Dark',
    background: '#1b1d21',
    text: '#d8d4cc',
    muted: '#8b8f97',
    word: '#f5c84c',
    wordText: '#14161a',
    sentence: '#3a3424',
    pos: { noun: '#c4b5fd', verb: '#fdba74', adjective: '#86efac', adverb: '#fde047' },
  },
];

export const themeOf = (id: ReaderTheme): ThemeColours => THEMES.find((t) => t.id === id) ?? THEMES[0];
export const fontOf = (id: ReaderFont): FontChoice => FONTS.find((f) => f.id === id) ?? FONTS[0];

/** The theme as custom properties, for the column, its bars and its notices. */
export function themeVariables(theme: ThemeColours): Record<string, string> {
  return {
    '--rv-bg': theme.background,
    '--rv-text': theme.text,
    '--rv-muted': theme.muted,
    '--rv-word': theme.word,
    '--rv-word-text': theme.wordText,
    '--rv-sentence': theme.sentence,
    '--rv-noun': theme.pos.noun,
    '--rv-verb': theme.pos.verb,
    '--rv-adjective': theme.pos.adjective,
    '--rv-adverb': theme.pos.adverb,
  };
}
