/** Language tags as the book, the device or the reader give them. */

const NOT_A_LANGUAGE = new Set(['und', 'zxx', 'mul']);

/** The part of a tag before its first "-" or "_", in lower case. */
export const baseOf = (tag: string): string => tag.split(/[-_]/)[0].toLowerCase();

/**
 * A tag trimmed, with "_" made "-", in canonical form ("en_US" gives "en-US"); empty,
 * ill-formed, private-use and undetermined tags give none.
 */
export function cleanLang(tag: string | null | undefined): string | undefined {
  if (typeof tag !== 'string') return undefined;
  const trimmed = tag.trim().replace(/_/g, '-');
  if (trimmed === '' || /^x-/i.test(trimmed)) return undefined;
  let canonical: string;
  try {
    [canonical] = Intl.getCanonicalLocales(trimmed);
  } catch {
    return undefined;
  }
  if (!canonical || NOT_A_LANGUAGE.has(baseOf(canonical))) return undefined;
  return canonical;
}

/** The web view's language, cleaned; "en" when it has none that is a language ("C" without LANG). */
export function deviceLang(): string {
  const fromNavigator = typeof navigator === 'undefined' ? undefined : navigator.language;
  return cleanLang(fromNavigator) ?? 'en';
}

/** The first of the tags that cleans, else the device's language. */
export function pickLang(...tags: (string | null | undefined)[]): string {
  for (const tag of tags) {
    const clean = cleanLang(tag);
    if (clean) return clean;
  }
  return deviceLang();
}
