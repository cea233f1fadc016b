/**
 * Text rules of the plain-text box: no line breaks (each becomes a space) and no non-breaking
 * spaces, which pasted text from other programs often carries and which would stop wrapping.
 */
export function normaliseText(text: string): string {
  return text.replace(/\r\n|[\r\n\u2028\u2029]/g, ' ').replace(/\u00a0/g, ' ');
}

/** The caret's offset in characters within `element`, or undefined when the caret is elsewhere. */
export function getCaretOffset(element: HTMLElement): number | undefined {
  const selection = element.ownerDocument.getSelection();
  if (!selection || selection.rangeCount === 0) return undefined;
  const range = selection.getRangeAt(0);
  if (!element.contains(range.endContainer)) return undefined;
  const before = element.ownerDocument.createRange();
  before.selectNodeContents(element);
  before.setEnd(range.endContainer, range.endOffset);
  return before.toString().length;
}

/** Puts the caret `offset` characters into the element's text. */
export function setCaretOffset(element: HTMLElement, offset: number): void {
  const selection = element.ownerDocument.getSelection();
  if (!selection) return;
  const range = element.ownerDocument.createRange();
  const text = element.firstChild;
  if (text && text.nodeType === Node.TEXT_NODE) {
    range.setStart(text, Math.min(offset, text.textContent?.length ?? 0));
  } else {
    range.setStart(element, 0);
  }
  range.collapse(true);
  selection.removeAllRanges();
  selection.addRange(range);
}
