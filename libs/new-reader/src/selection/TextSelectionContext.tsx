import { createContext, useContext, useMemo, useState, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import type { Contents } from 'epubjs';
import type Section from 'epubjs/types/section';

/** The selection of one page or section, as the card, the dialogs and the toolbars read it. */
export interface SelectionState {
  /** The selection's text, trimmed, with the spaces the page's runs leave out. */
  selectedText: string;
  nativeRange: Range;
  /** The same range after the round trip through its text form. */
  range: Range;
  serializedRange: string;
  /** Still being changed: a mouse button held down, a handle being dragged. */
  selecting: boolean;
  startHeight: number;
  endHeight: number;
  /** What positions are measured from: a PDF page's text layer, an EPUB section's view element. */
  referenceElement: Element;
  /** A PDF page number, or the EPUB viewer's place. */
  location: string;
  /** Clears the reader's own selection (nothing for the web view's). */
  clearSelection(): void;
}

export interface TextSelectionValue {
  selectionState: SelectionState | undefined;
  setSelectionState: Dispatch<SetStateAction<SelectionState | undefined>>;
  /** The reader's own selection is on (touch and pen) rather than the web view's (mouse). */
  customTextSelection: boolean;
  setCustomTextSelection(on: boolean): void;
  pageNumber: number;
  setPageNumber(page: number): void;
  /** The EPUB section now showing and its contents, set by the EPUB viewer. */
  epubSection: Section | undefined;
  setEpubSection(section: Section | undefined): void;
  epubContents: Contents | undefined;
  setEpubContents(contents: Contents | undefined): void;
  containerElement: HTMLElement | undefined;
  setContainerElement(element: HTMLElement | undefined): void;
}

const noop = () => {};

/** Outside a provider the selection is never published, and the web view's own selection is used. */
const detached: TextSelectionValue = {
  selectionState: undefined,
  setSelectionState: noop,
  customTextSelection: false,
  setCustomTextSelection: noop,
  pageNumber: 0,
  setPageNumber: noop,
  epubSection: undefined,
  setEpubSection: noop,
  epubContents: undefined,
  setEpubContents: noop,
  containerElement: undefined,
  setContainerElement: noop,
};

export const TextSelectionContext = createContext<TextSelectionValue>(detached);

/** One per reader: the selection state of whichever page or section holds the selection. */
export function TextSelectionProvider({ children }: { children: ReactNode }) {
  const [selectionState, setSelectionState] = useState<SelectionState>();
  const [customTextSelection, setCustomTextSelection] = useState(false);
  const [pageNumber, setPageNumber] = useState(0);
  const [epubSection, setEpubSection] = useState<Section>();
  const [epubContents, setEpubContents] = useState<Contents>();
  const [containerElement, setContainerElement] = useState<HTMLElement>();
  const value = useMemo<TextSelectionValue>(
    () => ({
      selectionState,
      setSelectionState,
      customTextSelection,
      setCustomTextSelection,
      pageNumber,
      setPageNumber,
      epubSection,
      setEpubSection,
      epubContents,
      setEpubContents,
      containerElement,
      setContainerElement,
    }),
    [selectionState, customTextSelection, pageNumber, epubSection, epubContents, containerElement],
  );
  return <TextSelectionContext.Provider value={value}>{children}</TextSelectionContext.Provider>;
}

export function useTextSelection(): TextSelectionValue {
  return useContext(TextSelectionContext);
}
