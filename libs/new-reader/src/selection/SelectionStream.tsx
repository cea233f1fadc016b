import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { onSelectionCleared } from './clearSignal';
import { CustomSelection, type CustomSelectionState } from './CustomSelection';
import type { Box } from './geometry';
import { getSelectionStream } from './getSelectionStream';
import { Marker } from './Marker';
import { getRangeTextContent } from './rangeText';
import { sanitiseRange } from './rangePath';
import type { SelectionState } from './TextSelectionContext';

export interface SelectionStreamProps {
  /** Use the reader's own selection (touch and pen), else watch the web view's. */
  custom: boolean;
  /** The element whose text is selected: a PDF page's text layer, an EPUB section's body. */
  element: HTMLElement | null | undefined;
  /** What positions are relative to; the element by default. */
  boundsElement?: Element | null;
  /** Where the two handles go; the element by default. */
  markersContainer?: HTMLElement | null;
  /** Where the painting canvas goes; the element by default. */
  selectionCanvasContainer?: HTMLElement | null;
  pointerEventsBounds?: Element | null;
  mapElementBounds?: (element: Element) => Box;
  /** The window whose selection is watched; the element's own by default. */
  window?: Window | null;
  location: string;
  /** Called with each new state, or none, when a selection appears, changes, ends or goes. */
  onSelectionStateChange?(state: SelectionState | undefined): void;
  onSelectionChange?(range: Range | undefined): void;
  onSelectedTextChange?(text: string | undefined): void;
  children?: ReactNode | ((state: SelectionState | undefined) => ReactNode);
}

/** Whether two states differ for their readers: another range, another text, or selecting changed. */
function differs(a: SelectionState | undefined, b: SelectionState | undefined): boolean {
  if (!a || !b) return a !== b;
  return a.selecting !== b.selecting || a.serializedRange !== b.serializedRange || a.selectedText !== b.selectedText || a.referenceElement !== b.referenceElement;
}

/**
 * Produces the selection state of one page or section, from the web view's selection (mouse and
 * keyboard) or from the reader's own selection (finger and pen), and renders the latter's handles.
 */
export function SelectionStream(props: SelectionStreamProps) {
  const { custom, element } = props;
  const latest = useRef(props);
  latest.current = props;
  const [state, setState] = useState<SelectionState>();
  const published = useRef<SelectionState | undefined>(undefined);
  const engineRef = useRef<CustomSelection | undefined>(undefined);
  const [startHandle, setStartHandle] = useState<HTMLDivElement | null>(null);
  const [endHandle, setEndHandle] = useState<HTMLDivElement | null>(null);
  const win = props.window ?? element?.ownerDocument.defaultView ?? undefined;
  const reference = props.boundsElement ?? element;

  const publish = (next: SelectionState | undefined) => {
    const before = published.current;
    published.current = next;
    setState(next);
    if (differs(before, next)) latest.current.onSelectionStateChange?.(next);
  };

  // The web view's selection.
  useEffect(() => {
    if (custom || !element || !win || !reference) return;
    const stream = getSelectionStream(element, win);
    return stream.subscribe((result) => {
      const range = result.nativeRange;
      const text = range ? getRangeTextContent(range).trim() : '';
      if (!range || !result.serializedRange || text === '') {
        latest.current.onSelectionChange?.(undefined);
        latest.current.onSelectedTextChange?.(undefined);
        publish(undefined);
        return;
      }
      latest.current.onSelectionChange?.(range);
      latest.current.onSelectedTextChange?.(text);
      publish({
        selectedText: text,
        nativeRange: range,
        range,
        serializedRange: result.serializedRange,
        selecting: !result.selectionFinished,
        startHeight: 0,
        endHeight: 0,
        referenceElement: reference,
        location: latest.current.location,
        clearSelection: () => {},
      });
    });
    // The stream is rebuilt for another element or window only.
  }, [custom, element, win, reference]);

  // The reader's own selection, once its handles exist.
  const markersContainer = props.markersContainer ?? element;
  const canvasContainer = props.selectionCanvasContainer ?? element;
  useEffect(() => {
    if (!custom || !element || !startHandle || !endHandle || !reference) return;
    const engine = new CustomSelection(element, { start: startHandle, end: endHandle }, {
      boundsElement: reference,
      canvasContainer: canvasContainer ?? undefined,
      mapBounds: latest.current.mapElementBounds,
      pointerEventsBounds: latest.current.pointerEventsBounds ?? undefined,
      onSelectionChange: (engineState: CustomSelectionState | undefined) => {
        const range = engineState?.range;
        if (!engineState || !range || range.collapsed) {
          latest.current.onSelectionChange?.(undefined);
          latest.current.onSelectedTextChange?.(undefined);
          publish(undefined);
          return;
        }
        const text = getRangeTextContent(range).trim();
        latest.current.onSelectionChange?.(range);
        latest.current.onSelectedTextChange?.(text);
        const sanitised = sanitiseRange(range, element);
        // A range that cannot be read back keeps the state there was.
        if (!sanitised || text === '') return;
        publish({
          selectedText: text,
          nativeRange: range,
          range: sanitised.range,
          serializedRange: sanitised.serializedRange,
          selecting: engineState.selecting,
          startHeight: engineState.startHeight,
          endHeight: engineState.endHeight,
          referenceElement: reference,
          location: latest.current.location,
          clearSelection: () => engine.clear(),
        });
      },
    });
    engineRef.current = engine;
    // Emptying the selection by script (a saved highlight, a page turned) clears the reader's own too.
    const stopClear = onSelectionCleared(() => engine.clear());
    return () => {
      stopClear();
      engine.clear();
      engine.destroy();
      engine.remove();
      engineRef.current = undefined;
      // The painted selection went with the engine.
      if (published.current) publish(undefined);
    };
  }, [custom, element, win, startHandle, endHandle, reference, canvasContainer]);

  const children = typeof props.children === 'function' ? props.children(state) : props.children;
  return (
    <>
      {custom && markersContainer
        ? createPortal(
            <>
              <Marker which="start" ref={setStartHandle} />
              <Marker which="end" ref={setEndHandle} />
            </>,
            markersContainer,
          )
        : null}
      {children}
    </>
  );
}
