import { createContext, useContext, type ReactNode, type RefObject } from 'react';
import type { LaidBlock } from '../text/layout';
import type { TextWhose } from './LanguageLabel';

/**
 * Where read aloud plugs into a reader-view column. The column hands it the text it shows and
 * the events it sees; read aloud answers its toolbar button, its bar, and what the column's
 * handle does. Without read aloud installed the column has no button and these do nothing.
 */
export interface ColumnReadAloudOptions {
  /** The element holding the blocks (`data-block`). */
  flowRef: RefObject<HTMLElement | null>;
  scrollRef: RefObject<HTMLElement | null>;
  blocks: readonly LaidBlock[];
  /** The language being read: the translation's when the whole text is translated. */
  lang: string;
  /** Text the reader wrote: sent with the services told not to keep it. */
  privately: boolean;
  /** Scrolls the column by this much, as read aloud's own scroll. */
  scrollBy(dy: number): void;
  /** Read aloud reached the end of the column; true when the next page is coming. */
  onEndOfText?(): boolean;
  /** Line focus's band, where read aloud starts when there is no other place. */
  lineFocus: { on: boolean; placeOn(range: Range): void; range?(): Range | undefined };
  onTrouble(message: string): void;
  /** The text's own language, for read aloud's menu to show and put right. */
  language?: { text: string; note?: string; whose: TextWhose; onText?(lang: string): void; codes: readonly string[] };
}

export interface ColumnReadAloud {
  status: 'idle' | 'playing' | 'paused';
  /** A voice exists for the language being read. */
  available: boolean;
  /** The toolbar's button, when read aloud is offered. */
  button?: ReactNode;
  /** The bar, while read aloud is in use. */
  bar?: ReactNode;
  play(): void;
  pause(): void;
  /** Shows the bar, paused and ready, without a sound. */
  arm(): void;
  stop(): void;
  /** A tap on the text while playing or paused: read from the character tapped. */
  onTap(point: { x: number; y: number }): void;
  /** The reader scrolled the column (not read aloud, not the column itself). */
  userScrolled(): void;
  /** Start here next time (a passage opened at, a range shown). */
  startFrom(range: Range): void;
  pageTurned(): void;
  /** The new page's text is in; `nothingToRead` when it came with none at all. */
  resumeAtTop(nothingToRead?: boolean): void;
}

export type UseColumnReadAloud = (options: ColumnReadAloudOptions) => ColumnReadAloud;

const noop = () => {};
const silent: ColumnReadAloud = {
  status: 'idle',
  available: false,
  play: noop,
  pause: noop,
  arm: noop,
  stop: noop,
  onTap: noop,
  userScrolled: noop,
  startFrom: noop,
  pageTurned: noop,
  resumeAtTop: noop,
};
const useSilent: UseColumnReadAloud = () => silent;

const ReadAloudContext = createContext<UseColumnReadAloud>(useSilent);

/** Installs read aloud for every reader-view column below. The hook given must stay the same for the provider's life. */
export function ReadAloudProvider({ useReadAloud, children }: { useReadAloud: UseColumnReadAloud; children: ReactNode }) {
  return <ReadAloudContext.Provider value={useReadAloud}>{children}</ReadAloudContext.Provider>;
}

/** The installed read aloud for a column, or one that does nothing. */
export function useColumnReadAloud(options: ColumnReadAloudOptions): ColumnReadAloud {
  const useReadAloud = useContext(ReadAloudContext);
  return useReadAloud(options);
}
