import { useEffect, useRef } from 'react';
import type { Box } from '../selection/geometry';
import { getRangeTextContent } from '../selection/rangeText';
import type { SelectionState } from '../selection/TextSelectionContext';
import type { Snapshot } from './highlightRecord';
import { dedupeRects, toAnnotationRects } from './rects';

/** The browser has finished updating its selection this long after a release or a key. */
export const SELECTION_SETTLE_DELAY_MS = 30;

/** The PDF page a node of the pages is on: its text layer and the page number of its cell. */
export function pdfPageOf(node: Node | null): { textLayer: HTMLElement; pageNumber: number } | undefined {
  const element = node?.nodeType === 1 ? (node as Element) : node?.parentElement;
  const textLayer = element?.closest<HTMLElement>('.textLayer');
  const cell = textLayer?.closest<HTMLElement>('[data-pagenumber]');
  const pageNumber = Number.parseInt(cell?.dataset.pagenumber ?? '', 10);
  return textLayer && Number.isInteger(pageNumber) ? { textLayer, pageNumber } : undefined;
}

/**
 * A selection on a PDF page as the card keeps it: its text, page and rectangles measured from the
 * text layer at zoom 1. None without a rectangle (a selection of nothing visible).
 */
export function pdfSnapshot(range: Range, text: string, textLayer: Element, pageNumber: number, scale: number): Snapshot | undefined {
  const origin = textLayer.getBoundingClientRect();
  const boxes: Box[] = Array.from(range.getClientRects()).filter((r) => r.width > 0 && r.height > 0);
  const rects = dedupeRects(toAnnotationRects(boxes, origin, scale || 1));
  if (rects.length === 0) return undefined;
  return { text, pageNumber, rects, reference: textLayer };
}

/**
 * Takes new selections on the PDF pages: the web view's, read 30 ms after each release or key in
 * the reader's document, and the reader's own, as it publishes them.
 */
export function usePdfSelectionSnapshot({
  active,
  scale,
  cardElement,
  selectionState,
  customTextSelection,
  onSnapshot,
}: {
  active: boolean;
  scale: number;
  cardElement: () => HTMLElement | null;
  selectionState: SelectionState | undefined;
  customTextSelection: boolean;
  onSnapshot(snapshot: Snapshot): void;
}) {
  const latest = useRef({ scale, cardElement, onSnapshot });
  latest.current = { scale, cardElement, onSnapshot };

  useEffect(() => {
    if (!active) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // A selection still being dragged is not taken, even by a read that an earlier release
    // started and that falls due in the middle of the drag.
    let pressed = false;
    const onDown = () => {
      pressed = true;
    };
    const onEvent = (event: Event) => {
      if (event.type === 'pointerup') pressed = false;
      const target = event.target as Node | null;
      if (target && latest.current.cardElement()?.contains(target)) return;
      if (event instanceof KeyboardEvent && event.key === 'Escape') return;
      clearTimeout(timer);
      timer = setTimeout(() => {
        if (pressed) return;
        const selection = window.getSelection();
        if (!selection || selection.isCollapsed || selection.rangeCount === 0) return;
        const range = selection.getRangeAt(0);
        const text = getRangeTextContent(range).trim();
        const page = pdfPageOf(selection.anchorNode);
        if (!text || !page) return;
        const snapshot = pdfSnapshot(range, text, page.textLayer, page.pageNumber, latest.current.scale);
        if (snapshot) latest.current.onSnapshot(snapshot);
      }, SELECTION_SETTLE_DELAY_MS);
    };
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('pointerup', onEvent);
    document.addEventListener('keyup', onEvent);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('pointerup', onEvent);
      document.removeEventListener('keyup', onEvent);
    };
  }, [active]);

  // The reader's own selection, once a handle is let go.
  useEffect(() => {
    if (!active || !customTextSelection || !selectionState || selectionState.selecting) return;
    const { nativeRange, selectedText, referenceElement, location } = selectionState;
    const pageNumber = Number.parseInt(location, 10);
    if (!nativeRange || !selectedText.trim() || !referenceElement || !Number.isInteger(pageNumber)) return;
    const snapshot = pdfSnapshot(nativeRange, selectedText.trim(), referenceElement, pageNumber, latest.current.scale);
    if (snapshot) latest.current.onSnapshot({ ...snapshot, handles: true });
  }, [active, customTextSelection, selectionState]);
}
