/** Keys that scroll the strip; pressing one hands the place over to the reader. */
const scrollKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', ' ']);
const zoomKeys = new Set(['=', '+', '-', '0']);

export function isEditableTarget(target: EventTarget | null): boolean {
  const element = target as HTMLElement | null;
  if (!element || typeof element.tagName !== 'string') return false;
  const tag = element.tagName.toLowerCase();
  return tag === 'input' || tag === 'textarea' || tag === 'select' || element.isContentEditable === true;
}

/**
 * Whether a key press means the reader is now moving through the book by hand, so the opening
 * place stops being held. Typing into fields never counts.
 */
export function isTakeOverKey(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'target'>): boolean {
  if (isEditableTarget(event.target)) return false;
  if ((event.ctrlKey || event.metaKey) && zoomKeys.has(event.key)) return true;
  return scrollKeys.has(event.key);
}

/**
 * Whether a scroll position is the browser clamping a jump that lies beyond the content laid out
 * so far, rather than the reader scrolling.
 */
export function isClampedJump(position: number, target: number, maxScroll: number): boolean {
  return target > maxScroll && Math.abs(position - maxScroll) <= 1;
}
