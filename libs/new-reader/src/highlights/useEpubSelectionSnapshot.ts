import { useEffect, useRef } from 'react';
import { getRangeTextContent } from '../selection/rangeText';
import type { SelectionState } from '../selection/TextSelectionContext';
import { epubSnapshot, type SectionContents } from './epubHighlight';
import type { Snapshot } from './highlightRecord';
import { SELECTION_SETTLE_DELAY_MS } from './usePdfSelectionSnapshot';

/**
 * Takes new selections in the section frame now showing: the web view's, read from the frame's
 * window 30 ms after each release or key in the frame's document (where the book's presses and
 * keys happen), and the reader's own, as it publishes them.
 */
export function useEpubSelectionSnapshot({
  active,
  contents,
  pageOfCfi,
  cardElement,
  selectionState,
  customTextSelection,
  onSnapshot,
}: {
  active: boolean;
  /** The shown section's contents. */
  contents: SectionContents | undefined;
  /** The reader's page (from 1) of a CFI, if known. */
  pageOfCfi(cfi: string): number | undefined;
  cardElement: () => HTMLElement | null;
  selectionState: SelectionState | undefined;
  customTextSelection: boolean;
  onSnapshot(snapshot: Snapshot): void;
}) {
  const latest = useRef({ pageOfCfi, cardElement, onSnapshot });
  latest.current = { pageOfCfi, cardElement, onSnapshot };

  const frameWindow = contents?.window;
  useEffect(() => {
    const doc = frameWindow?.document;
    if (!active || !contents || !frameWindow || !doc) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // A selection still being dragged is not taken, even by a read that falls due mid-drag.
    let pressed = false;
    const onDown = () => {
      pressed = true;
    };
    const onEvent = (event: Event) => {
      if (event.type === 'pointerup') pressed = false;
      const target = event.target as Node | null;
      if (target && latest.current.cardElement()?.contains(target)) return;
      if ((event as KeyboardEvent).key === 'Escape') return;
      clearTimeout(timer);
      timer = setTimeout(() => {
        if (pressed) return;
        const selection = frameWindow.getSelection();
        if (!selection || selection.isCollapsed || selection.rangeCount === 0) return;
        const range = selection.getRangeAt(0);
        const snapshot = epubSnapshot(range, getRangeTextContent(range), contents, latest.current.pageOfCfi);
        if (snapshot) latest.current.onSnapshot(snapshot);
      }, SELECTION_SETTLE_DELAY_MS);
    };
    doc.addEventListener('pointerdown', onDown, true);
    doc.addEventListener('pointerup', onEvent);
    doc.addEventListener('keyup', onEvent);
    return () => {
      clearTimeout(timer);
      doc.removeEventListener('pointerdown', onDown, true);
      doc.removeEventListener('pointerup', onEvent);
      doc.removeEventListener('keyup', onEvent);
    };
  }, [active, contents, frameWindow]);

  // The reader's own selection, once a handle is let go.
  useEffect(() => {
    if (!active || !contents || !customTextSelection || !selectionState || selectionState.selecting) return;
    const { nativeRange, selectedText } = selectionState;
    if (!nativeRange || !selectedText.trim() || nativeRange.startContainer.ownerDocument !== contents.window?.document) return;
    const snapshot = epubSnapshot(nativeRange, selectedText, contents, latest.current.pageOfCfi);
    if (snapshot) latest.current.onSnapshot({ ...snapshot, handles: true });
  }, [active, contents, customTextSelection, selectionState]);
}
