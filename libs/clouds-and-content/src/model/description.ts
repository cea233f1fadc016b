import DOMPurify from 'dompurify';
import { decode } from 'html-entities';

/**
 * A book's description as safe HTML. Descriptions arrive with their markup
 * entity-encoded; decoding first and sanitising after means nothing the
 * decoding reveals can run in the page.
 */
export function describeHtml(description: string | null | undefined): string {
  if (!description) return '';
  return DOMPurify.sanitize(decode(description)).trim();
}
