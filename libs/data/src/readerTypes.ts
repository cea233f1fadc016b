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
  currentMatchCount: number;
  findState: FindState;
  find(params: FindParams): void;
  findPrevious(): void;
  findNext(): void;
}

export interface Dimensions {
  height: number;
  width: number;
}

export interface Viewport extends Dimensions {
  scale: number;
}

export type ScaleAction = 'page-width';
