import type { FindParams } from '@quillmere/data';

/** The renderer's kinds of "find" event that the reader sends. */
export type PdfFindType = '' | 'again' | 'highlightallchange';

/** The payload of the renderer's "find" event. */
export interface PdfFindEvent {
  type: PdfFindType;
  query: string | string[];
  caseSensitive: boolean;
  entireWord: boolean;
  highlightAll: boolean;
  findPrevious: boolean;
  matchDiacritics: boolean;
}

/**
 * The query as the renderer takes it: the text as typed for a phrase, else its words (runs of
 * non-space characters), any of which is a match.
 */
export function pdfQuery(query: string, phraseSearch: boolean): string | string[] {
  if (phraseSearch) return query;
  return query.match(/\S+/g) ?? [];
}

/** A "find" event for the renderer: whole words off and diacritics ignored ("café" finds "cafe"). */
export function pdfFindEvent(params: FindParams, type: PdfFindType, findPrevious: boolean): PdfFindEvent {
  return {
    type,
    query: pdfQuery(params.query ?? '', params.phraseSearch ?? true),
    caseSensitive: params.caseSensitive,
    entireWord: false,
    highlightAll: params.highlightAll,
    findPrevious,
    matchDiacritics: false,
  };
}

/**
 * Whether a search differs from the previous one only in highlight-all, so the renderer can
 * redraw the highlights without starting the search over.
 */
export function onlyHighlightAllChanged(prev: FindParams | undefined, next: FindParams): boolean {
  if (!prev) return false;
  return (
    prev.highlightAll !== next.highlightAll &&
    (prev.query ?? '') === (next.query ?? '') &&
    prev.caseSensitive === next.caseSensitive &&
    (prev.phraseSearch ?? true) === (next.phraseSearch ?? true)
  );
}
