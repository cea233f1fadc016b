type Listener = () => void;
const listeners = new Set<Listener>();

/** Hears every `clearSelection`, wherever it was called; answers the function that stops listening. */
export function onSelectionCleared(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * Empties a window's selection and tells every selection watcher that the selection is gone (the
 * web view does not always report a selection emptied by script).
 */
export function clearSelection(win: Window | null | undefined = typeof window === 'undefined' ? undefined : window): void {
  try {
    win?.getSelection()?.removeAllRanges();
  } catch {
    // A frame that has gone away has no selection left to empty.
  }
  for (const listener of [...listeners]) listener();
}

/** A document's first range that is not collapsed, or none. */
export function selectedRange(doc: Document): Range | undefined {
  const selection = doc.getSelection();
  if (!selection) return undefined;
  for (let i = 0; i < selection.rangeCount; i++) {
    const range = selection.getRangeAt(i);
    if (!range.collapsed) return range;
  }
  return undefined;
}
