import { useEffect, useRef } from 'react';
import { useReaderBindings } from '../core/readerBindings';
import { useTextSelection } from '../selection/TextSelectionContext';
import { selectionKey, toggleArea } from './toolbarToggle';

export interface ToggleToolbarsOptions {
  /**
   * Claims a click that something on the pages has already handled (a marker, a note), so that it
   * does not also show or hide the toolbars. Asked once per eligible click.
   */
  shouldSkipToggle?: () => boolean;
}

/**
 * Shows or hides the toolbars on a click in the document area, unless the click was on a control,
 * was claimed, or made, ended or changed a selection: the first click that ends a text selection
 * or picks another annotation leaves the toolbars as they are.
 */
export function usePDFToggleToolbarsListener({ shouldSkipToggle }: ToggleToolbarsOptions = {}) {
  const bindings = useReaderBindings();
  // The reader's own selection (finger and pen) is not the web view's, so it is asked for too.
  const { selectionState } = useTextSelection();
  const latest = useRef({ bindings, shouldSkipToggle, selectionState });
  latest.current = { bindings, shouldSkipToggle, selectionState };

  useEffect(() => {
    const selectedText = () => window.getSelection()?.toString() || latest.current.selectionState?.selectedText;
    // Every click is compared with the one before it, wherever it landed.
    let previous = selectionKey(latest.current.bindings.selectedAnnotationId, selectedText());
    const onClick = (event: MouseEvent) => {
      const { bindings: b, shouldSkipToggle: skip } = latest.current;
      const current = selectionKey(b.selectedAnnotationId, selectedText());
      const before = previous;
      previous = current;
      if (!toggleArea(event.target)) return;
      if (skip?.()) return;
      if (current !== before) return;
      b.toggleToolbars();
    };
    document.addEventListener('click', onClick);
    return () => document.removeEventListener('click', onClick);
  }, []);
}
