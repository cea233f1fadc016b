import { sanitizeForComparison } from './sanitize.ts';

/** The HTML of a document that holds one empty paragraph. */
export const EMPTY_DOCUMENT_HTML = '<p><br></p>';

const EMPTY_PARAGRAPHS = new Set(['<p></p>', '<p><br></p>', '<p><br/></p>']);

/** Two pieces of HTML are the same for the editors when these forms are equal. */
export function normalizeHtml(html: string): string {
  return sanitizeForComparison(html).replace(/\s+/g, ' ').trim();
}

/** Whether `html` holds text a reader would see; an empty paragraph holds none. */
export function hasTextContent(html: unknown): boolean {
  if (typeof html !== 'string' || html.trim() === '') return false;
  if (EMPTY_PARAGRAPHS.has(html.trim())) return false;
  return htmlToPlainText(html).trim() !== '';
}

/** The text of `html`, read from an inert parse so that nothing in it loads or runs. */
export function htmlToPlainText(html: string): string {
  if (!html) return '';
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content.textContent ?? '';
}

/**
 * Whether `html` is nothing but one empty paragraph (with whatever classes or direction the
 * editor gave it) or nothing at all: what an editor holds before anyone types.
 */
export function isEmptyDocumentHtml(html: string | null | undefined): boolean {
  if (html === null || html === undefined) return true;
  const trimmed = html.trim();
  return trimmed === '' || /^<p(?:\s[^>]*)?>(?:<br\s*\/?>)?<\/p>$/i.test(trimmed);
}
