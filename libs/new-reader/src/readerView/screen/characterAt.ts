/** The caret at a point, by either of the platform's two ways (this machine's web view has only the older). */
function caretAt(x: number, y: number): { node: Node; offset: number } | undefined {
  const doc = document as Document & {
    caretPositionFromPoint?(x: number, y: number): { offsetNode: Node; offset: number } | null;
    caretRangeFromPoint?(x: number, y: number): Range | null;
  };
  if (typeof doc.caretPositionFromPoint === 'function') {
    const position = doc.caretPositionFromPoint(x, y);
    if (position) return { node: position.offsetNode, offset: position.offset };
  }
  if (typeof doc.caretRangeFromPoint === 'function') {
    const range = doc.caretRangeFromPoint(x, y);
    if (range) return { node: range.startContainer, offset: range.startOffset };
  }
  return undefined;
}

/**
 * One character of the column's text at a screen point, as a range over it: only text inside a
 * paragraph or heading of the column, never a margin or a page marker.
 */
export function characterAt(x: number, y: number, within: Element): Range | undefined {
  const caret = caretAt(x, y);
  if (!caret || caret.node.nodeType !== Node.TEXT_NODE) return undefined;
  const text = caret.node as Text;
  const parent = text.parentElement;
  if (!parent || !within.contains(parent) || !parent.closest('[data-block]') || parent.closest('[data-page-marker]')) return undefined;
  if (text.data.length === 0) return undefined;
  const at = Math.min(caret.offset, text.data.length - 1);
  const range = document.createRange();
  range.setStart(text, at);
  range.setEnd(text, at + 1);
  return range;
}
