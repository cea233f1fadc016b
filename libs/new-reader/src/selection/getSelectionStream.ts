import { areaLogger } from '@quillmere/common';
import { onSelectionCleared } from './clearSignal';
import { sanitiseRange } from './rangePath';

const log = areaLogger('selection');

/** The web view reports selection changes in bursts; one read per this many ms, plus one at the end of a burst. */
export const SELECTION_THROTTLE_MS = 100;
/** Only the last result of a burst counts. */
export const SELECTION_SETTLE_MS = 50;

export interface SelectionResult {
  /** The selection's range, cut to the element and read back from its text form. */
  nativeRange?: Range;
  serializedRange?: string;
  /** The pointer is up: the selection is not being made any more. */
  selectionFinished: boolean;
  event?: Event;
  containedWithinElement: boolean;
  selection?: Selection | null;
}

export interface SelectionStreamSource {
  subscribe(listener: (result: SelectionResult) => void): () => void;
}

/**
 * Watches the web view's own selection inside an element: on pointer presses and releases, on the
 * document's selection changes and on `clearSelection`. Results settle for 50 ms and pass on only
 * when the range or whether the pointer is up changed; the very first is only remembered.
 */
export function getSelectionStream(element: Element, win: Window): SelectionStreamSource {
  return {
    subscribe(listener) {
      const doc = element.ownerDocument;
      let pointerDown = false;
      let settle: ReturnType<typeof setTimeout> | undefined;
      let throttleUntil = 0;
      let trailing: ReturnType<typeof setTimeout> | undefined;
      let previous: SelectionResult | undefined;
      let first = true;

      const read = (event?: Event, cleared = false): SelectionResult => {
        const selectionFinished = !pointerDown;
        if (cleared) return { selectionFinished, event, containedWithinElement: false };
        let selection: Selection | null = null;
        let range: Range | undefined;
        try {
          selection = win.getSelection();
          if (selection && selection.rangeCount > 0) range = selection.getRangeAt(0);
        } catch (error) {
          log.warn('Could not get selection', error);
        }
        if (range && !range.collapsed && !pointerDown && element.contains(range.startContainer)) {
          const sanitised = sanitiseRange(range, element);
          if (sanitised) {
            return {
              nativeRange: sanitised.range,
              serializedRange: sanitised.serializedRange,
              selectionFinished,
              event,
              containedWithinElement: true,
              selection,
            };
          }
        }
        return { selectionFinished, event, containedWithinElement: false, selection };
      };

      const emit = (result: SelectionResult) => {
        clearTimeout(settle);
        settle = setTimeout(() => {
          if (first) {
            first = false;
            previous = result;
            return;
          }
          const changed =
            result.selectionFinished !== previous?.selectionFinished ||
            result.serializedRange !== previous?.serializedRange ||
            (result.nativeRange === undefined) !== (previous?.nativeRange === undefined);
          previous = result;
          if (changed) listener(result);
        }, SELECTION_SETTLE_MS);
      };

      const onDown = (event: Event) => {
        pointerDown = true;
        emit(read(event));
      };
      const onUp = (event: Event) => {
        if (!pointerDown) return;
        pointerDown = false;
        emit(read(event));
      };
      // The first change of a burst is read at once and the last one after the burst, so a
      // selection grown key by key (Shift with the arrows) is never left at its first step.
      const onSelectionChange = (event: Event) => {
        const now = Date.now();
        clearTimeout(trailing);
        if (now >= throttleUntil) {
          throttleUntil = now + SELECTION_THROTTLE_MS;
          emit(read(event));
        } else {
          trailing = setTimeout(() => emit(read(event)), throttleUntil - now);
        }
      };
      const stopClear = onSelectionCleared(() => emit(read(undefined, true)));

      element.addEventListener('pointerdown', onDown);
      // A release outside the element still ends the selection made in it.
      doc.addEventListener('pointerup', onUp);
      doc.addEventListener('selectionchange', onSelectionChange);
      emit(read());
      return () => {
        clearTimeout(settle);
        clearTimeout(trailing);
        stopClear();
        element.removeEventListener('pointerdown', onDown);
        doc.removeEventListener('pointerup', onUp);
        doc.removeEventListener('selectionchange', onSelectionChange);
      };
    },
  };
}
