import type { Annotation, Book, PageLabel } from '@quillmere/data';

/**
 * Marks controls over a page whose presses are their own: the page does not take a click on them
 * as a click away from the selected item, nor as a reason to show or hide the toolbars.
 */
export const KEEPS_SELECTION_ATTRIBUTE = 'data-keeps-selection';

/** The longest selection the dictionary is asked about. */
export const maxDictionaryQueryLength = 200;

export type DocumentType = 'PDF' | 'EPUB' | 'IMAGE' | 'PLAYER' | 'UNKNOWN';

const imagePattern = /\.(gif|jpg|jpeg|png|tiff|svg)/i;
const mediaPattern = /\.(mp4|webm|ogg|mp3|wav|avi|mov|wmv|flv|mkv)/i;

/**
 * The kind of document a URL names. The whole URL is searched, not only its ending, because
 * signed content URLs carry the file name in the middle of a query; the first match wins.
 */
export function getType(url: string | null | undefined): DocumentType {
  if (!url) return 'UNKNOWN';
  if (url.includes('.epub')) return 'EPUB';
  if (url.includes('.pdf')) return 'PDF';
  if (imagePattern.test(url)) return 'IMAGE';
  if (mediaPattern.test(url)) return 'PLAYER';
  return 'UNKNOWN';
}

export interface ScopeParams {
  U_Publisher_Author?: { publishers?: string[] | null } | null;
}

export function isPublisherOfBook(
  book: (Pick<Book, 'id'> & { publisher?: string | null }) | null | undefined,
  scopeParams: ScopeParams | null | undefined,
): boolean {
  const publisher = book?.publisher;
  if (!publisher) return false;
  return (scopeParams?.U_Publisher_Author?.publishers ?? []).includes(publisher);
}

export function canEditAnnotation(
  user: { id?: string | null; role?: string | null } | null | undefined,
  annotation: Pick<Annotation, 'author'> | null | undefined,
): boolean {
  if (!annotation || !user?.id) return false;
  return annotation.author === user.id || user.role === 'Teacher';
}

export function makePageLabelsByLocation(labels: readonly PageLabel[]): Record<string, PageLabel> {
  const byValue: Record<string, PageLabel> = {};
  for (const label of labels) byValue[String(label.value)] = label;
  return byValue;
}

/** Rounds to four decimals, which is the precision zoom factors and scroll fractions are kept at. */
export function round(n: number): number {
  return Math.round(n * 10000) / 10000;
}
