import DOMPurify from 'dompurify';

/**
 * An assessment's HTML text for the information dialog: percent-escapes decoded, then sanitised.
 * A text whose escapes do not decode (a stray "%", as in "100% effort") is shown as it stands,
 * still sanitised.
 */
export function infoHtml(value: string | null | undefined): string {
  if (!value) return '';
  let decoded: string;
  try {
    decoded = decodeURIComponent(value);
  } catch {
    decoded = value;
  }
  return DOMPurify.sanitize(decoded).trim();
}

/** The codes present, trimmed, joined by " / ". */
export function codesLine(assessmentCode: string | null | undefined, unitCode: string | null | undefined): string {
  return [assessmentCode, unitCode]
    .map((code) => code?.trim())
    .filter((code): code is string => !!code)
    .join(' / ');
}
