import { useEffect, useRef } from 'react';
import { useReaderBindings } from '../core/readerBindings';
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
  const latest = useRef({ bindings, shouldSkipToggle });
  latest.current = { bindings, shouldSkipToggle };

  useEffect(() => {
    // Every click is compared with the one before it, wherever it landed.
    let previous = selectionKey(latest.current.bindings.selectedAnnotationId, window.getSelection()?.toString());
    const onClick = (event: MouseEvent) => {
      const { bindings: b, shouldSkipToggle: skip } = latest.current;
      const current = selectionKey(b.selectedAnnotationId, window.getSelection()?.toString());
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
