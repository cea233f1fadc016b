import type { TOCItem } from '@quillmere/data';
import type { ReaderBlock } from '../text/runs';

/** Where reader view's text comes from: the open book's pages and how they map to the reader's place. */
export interface ReaderSource {
  /** Changes when the book does; the text caches are per book. */
  key: unknown;
  kind: 'PDF' | 'EPUB';
  numPages: number;
  labelOf(page: number): string;
  load(page: number): Promise<ReaderBlock[]>;
  /** A paragraph can run over a printed page break (PDF), or every page's paragraphs show whole where they start (EPUB). */
  joinsPages: boolean;
  /** The page the reader is on, or none. */
  currentPage(): number | undefined;
  /** The page a navigation request's location means, or none. */
  pageOf(location: string | number): number | undefined;
  /** Moves the reader's place to the page. */
  follow(page: number): void;
  /** The location to ask the page views to show. */
  locationOf(page: number): string;
  /** EPUB only: for a page no paragraph starts on, the page that paragraph starts on. */
  carriedFrom?(page: number): Promise<number | undefined>;
  /** The page a contents entry leads to. */
  pageOfContentsEntry?(item: TOCItem): Promise<number | undefined>;
}

/** A place read as a whole page number, or none. */
export function wholePage(location: string | number | undefined): number | undefined {
  if (location === undefined || location === '') return undefined;
  const page = Number(location);
  return Number.isInteger(page) ? page : undefined;
}
