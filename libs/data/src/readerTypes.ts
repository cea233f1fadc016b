import type { errorMessages, FindState } from './readerConstants';

/** Types that the reader's views and tools share. */

export interface TOCItem<Dest = unknown> {
  title: string;
  subtitle?: string;
  dest: Dest;
  items?: TOCItem<Dest>[];
  url?: string | null;
  newWindow?: boolean;
}

export interface PageLabel {
  /** The location or page the label names. */
  value: string | number;
  /** The printed page label. */
  label: string;
}

export interface ErrorType {
  type: keyof typeof errorMessages;
  error?: unknown;
}

type Debounced = { debounce?: number };
export type DocumentControlActions =
  | ({ type: 'next' } & Debounced)
  | ({ type: 'prev' } & Debounced)
  | ({ type: 'changeLocation'; location: string | number } & Debounced)
  | ({ type: 'gotoToc'; item: TOCItem } & Debounced)
  | ({ type: 'customTextSelectionUpdate' } & Debounced);

export type AnnotationListControlActions = { type: 'scrollTo'; location: string | number };

export interface FindParams {
  highlightAll: boolean;
  caseSensitive: boolean;
  query?: string;
  phraseSearch?: boolean;
}

export interface FindController {
  totalMatchCount: number;
  /** The selected match's number from 1, or 0 when none is selected. */
  currentMatchCount: number;
  /** Undefined until a search runs, and again after a reset. */
  findState: FindState | undefined;
  find(params: FindParams): void;
  findPrevious(): void;
  findNext(): void;
  /** Forgets the search, removes its highlights and clears the counts and state. */
  reset(): void;
}

export interface Dimensions {
  height: number;
  width: number;
}

export interface Viewport extends Dimensions {
  scale: number;
}

export type ScaleAction = 'page-width';
