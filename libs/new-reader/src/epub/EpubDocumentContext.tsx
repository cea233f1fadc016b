import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';
import type { Book, Contents, Rendition } from 'epubjs';
import type Section from 'epubjs/types/section';

/** The open EPUB book and its rendition, once the book has been displayed. */
export interface EpubHandle {
  book: Book;
  rendition: Rendition;
}

/** The section frame now showing: what the reader's text selection works in. */
export interface ShownEpubSection {
  window: Window;
  /** The section's view element (the frame's container in the book's box). */
  element: HTMLElement;
  section: Section;
  contents: Contents;
}

export interface EpubDocumentValue {
  epub: EpubHandle | undefined;
  setEpub(epub: EpubHandle | undefined): void;
  /** The section now showing, whose frame holds the book's text selection. */
  shownSection: ShownEpubSection | undefined;
  setShownSection(section: ShownEpubSection | undefined): void;
}

const EpubDocumentContext = createContext<EpubDocumentValue | null>(null);

export function EpubDocumentProvider({ children }: { children: ReactNode }) {
  const [epub, setEpub] = useState<EpubHandle>();
  const [shownSection, setShownSection] = useState<ShownEpubSection>();
  const value = useMemo(() => ({ epub, setEpub, shownSection, setShownSection }), [epub, shownSection]);
  return <EpubDocumentContext.Provider value={value}>{children}</EpubDocumentContext.Provider>;
}

export { EpubDocumentContext };

/** The whole context; the EPUB viewer writes to it. */
export function useEpubDocumentContext(): EpubDocumentValue {
  const value = useContext(EpubDocumentContext);
  if (!value) throw new Error('The EPUB viewer needs an EpubDocumentProvider above it.');
  return value;
}

/** The open EPUB book, or none (no provider, not displayed yet, or another kind of book). */
export function useEpubDocument(): EpubHandle | undefined {
  return useContext(EpubDocumentContext)?.epub;
}
