/** Reader view's settings, remembered per device. */

export type ReaderFont = 'default' | 'opendyslexic' | 'atkinson' | 'lexend';
export type ReaderTheme = 'light' | 'sepia' | 'dark';

export interface ReaderViewSettings {
  font: ReaderFont;
  /** In rem; the browser's zoom still applies. */
  textSize: number;
  /** Line height as a multiple of the text size. */
  lineSpacing: number;
  /** In characters. */
  columnWidth: number;
  theme: ReaderTheme;
  lineFocus: boolean;
  /** Read aloud's voice; empty for the best one for the language. */
  voice: string;
  rate: number;
  /** The language to translate into; empty while none is chosen. */
  translateTo: string;
  showTranslation: boolean;
  /** Newest first. */
  recentLanguages: string[];
  syllables: boolean;
  nouns: boolean;
  verbs: boolean;
  adjectives: boolean;
  adverbs: boolean;
  posLabels: boolean;
}

export const SETTINGS_KEY = 'quillmere.readerView.settings';

export const DEFAULT_SETTINGS: Readonly<ReaderViewSettings> = Object.freeze({
  font: 'default',
  textSize: 1.125,
  lineSpacing: 1.6,
  columnWidth: 65,
  theme: 'light',
  lineFocus: false,
  voice: '',
  rate: 1,
  translateTo: '',
  showTranslation: false,
  recentLanguages: [],
  syllables: false,
  nouns: false,
  verbs: false,
  adjectives: false,
  adverbs: false,
  posLabels: false,
});

export interface SettingRange {
  min: number;
  max: number;
  step: number;
}

export const TEXT_SIZE: SettingRange = { min: 0.875, max: 2, step: 0.125 };
export const LINE_SPACING: SettingRange = { min: 1.2, max: 2.4, step: 0.1 };
export const COLUMN_WIDTH: SettingRange = { min: 35, max: 90, step: 5 };
export const RATES = [0.75, 1, 1.25, 1.5, 2] as const;
export const MAX_RECENT_LANGUAGES = 5;

const FONTS: readonly ReaderFont[] = ['default', 'opendyslexic', 'atkinson', 'lexend'];
const THEMES: readonly ReaderTheme[] = ['light', 'sepia', 'dark'];
const FLAGS = ['lineFocus', 'showTranslation', 'syllables', 'nouns', 'verbs', 'adjectives', 'adverbs', 'posLabels'] as const;

/** The display settings "Reset to defaults" puts back; voice, speed, language and grammar aids stay. */
export const DISPLAY_SETTINGS = ['font', 'textSize', 'lineSpacing', 'columnWidth', 'theme', 'lineFocus'] as const;

const clamp = (value: number, { min, max }: SettingRange) => Math.min(max, Math.max(min, value));
const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** Stored settings read back: anything missing, of the wrong type or out of range gives its default or its bound. */
export function parseSettings(stored: unknown): ReaderViewSettings {
  const raw = (stored !== null && typeof stored === 'object' && !Array.isArray(stored) ? stored : {}) as Record<string, unknown>;
  const settings: ReaderViewSettings = { ...DEFAULT_SETTINGS, recentLanguages: [] };
  if (FONTS.includes(raw.font as ReaderFont)) settings.font = raw.font as ReaderFont;
  if (THEMES.includes(raw.theme as ReaderTheme)) settings.theme = raw.theme as ReaderTheme;
  if (finite(raw.textSize)) settings.textSize = clamp(raw.textSize, TEXT_SIZE);
  if (finite(raw.lineSpacing)) settings.lineSpacing = clamp(raw.lineSpacing, LINE_SPACING);
  if (finite(raw.columnWidth)) settings.columnWidth = clamp(raw.columnWidth, COLUMN_WIDTH);
  if ((RATES as readonly unknown[]).includes(raw.rate)) settings.rate = raw.rate as number;
  if (typeof raw.voice === 'string') settings.voice = raw.voice;
  if (typeof raw.translateTo === 'string') settings.translateTo = raw.translateTo;
  for (const flag of FLAGS) if (typeof raw[flag] === 'boolean') settings[flag] = raw[flag];
  if (Array.isArray(raw.recentLanguages)) {
    settings.recentLanguages = raw.recentLanguages.filter((l): l is string => typeof l === 'string').slice(0, MAX_RECENT_LANGUAGES);
  }
  return settings;
}

type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

const localStore = (): StorageLike | undefined => {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
};

/** The stored settings; storage that cannot be read gives the defaults. */
export function readSettings(storage: StorageLike | undefined = localStore()): ReaderViewSettings {
  try {
    const text = storage?.getItem(SETTINGS_KEY);
    return parseSettings(text ? JSON.parse(text) : undefined);
  } catch {
    return parseSettings(undefined);
  }
}

/** Saves the settings; storage that cannot be written (private mode, full) leaves them unremembered. */
export function writeSettings(settings: ReaderViewSettings, storage: StorageLike | undefined = localStore()): void {
  try {
    storage?.setItem(SETTINGS_KEY, JSON.stringify(settings));
  } catch {
    // Not remembered this time; the settings still apply for this visit.
  }
}

/** One step of a stepper, clamped and rounded to three decimals. */
export function stepped(value: number, direction: 1 | -1, range: SettingRange): number {
  return Math.round(clamp(value + direction * range.step, range) * 1000) / 1000;
}

/** The language first among the recent ones, without repeats, at most five. */
export function withRecentLanguage(recent: readonly string[], code: string): string[] {
  return [code, ...recent.filter((l) => l !== code)].slice(0, MAX_RECENT_LANGUAGES);
}

/** The next speed of read aloud's bar: up through the list, and after the fastest back to the slowest. */
export function nextRate(rate: number): number {
  const at = (RATES as readonly number[]).indexOf(rate);
  return RATES[(at + 1) % RATES.length];
}
