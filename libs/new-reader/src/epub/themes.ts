/** A theme as the renderer takes it: style rules for the section's body. */
export type EpubThemeRules = Record<string, Record<string, string>>;

/** The reader's three themes, registered with the renderer under these names. */
export const EPUB_THEMES: Record<'night' | 'day' | 'sepia', EpubThemeRules> = {
  night: { body: { background: '#12263f', color: '#f9fbfd', 'line-height': '170%' } },
  day: { body: { background: '#ffffff', color: '#000000', 'line-height': '170%' } },
  sepia: { body: { background: '#f8f1e3', color: '#000000', 'line-height': '170%' } },
};

export type EpubThemeName = keyof typeof EPUB_THEMES;

export function isEpubTheme(name: unknown): name is EpubThemeName {
  return typeof name === 'string' && Object.hasOwn(EPUB_THEMES, name);
}
