import type { Who } from './who';

interface Authored {
  annotation: { id: string; author?: string };
}

/**
 * The strip's list through its own filter: the user's own while Mine is on, everyone else's while
 * Shared with me is on, and the expanded thread whatever the filter, so that it never vanishes
 * under the reader's hand.
 */
export function stripList<T extends Authored>(threads: readonly T[], who: Who, userId: string | undefined, expanded: string | undefined): T[] {
  return threads.filter((t) => t.annotation.id === expanded || (t.annotation.author === userId ? who.mine : who.shared));
}

/** How many of the page's threads are the user's and how many others'. */
export function stripCounts(threads: readonly Authored[], userId: string | undefined): { mine: number; shared: number } {
  const mine = threads.filter((t) => t.annotation.author === userId).length;
  return { mine, shared: threads.length - mine };
}

/** Enter sends; Shift+Enter is a new line; an Enter that ends an input method's composition is the composition's. */
export function isSendKey(event: { key: string; shiftKey: boolean; keyCode?: number; nativeEvent?: { isComposing?: boolean } }): boolean {
  return event.key === 'Enter' && !event.shiftKey && !event.nativeEvent?.isComposing && event.keyCode !== 229;
}

/**
 * Whether a press folds the expanded thread: anything but the thread itself, the strip's controls
 * and its rows (a row's own click moves the thread there in one step, so nothing moves under it).
 */
export function pressFolds(target: EventTarget | null): boolean {
  const element = target as Element | null;
  if (!element?.closest) return true;
  return !element.closest('[data-thread-expanded],[data-strip-control],[data-thread-row]');
}

/**
 * An element's offset from the top of a positioned ancestor, summed through the positioned
 * ancestors between them.
 */
export function offsetWithin(element: HTMLElement, ancestor: HTMLElement): number {
  let top = 0;
  let node: HTMLElement | null = element;
  while (node && node !== ancestor) {
    top += node.offsetTop;
    node = node.offsetParent as HTMLElement | null;
  }
  return top;
}

interface Span {
  start: number;
  end: number;
}

/**
 * How far to scroll along one axis to bring a box into a viewport by the nearest edge: nothing
 * when it is inside already, else to its near edge, or to its start when it is larger.
 */
export function nearestScroll(box: Span, viewport: Span): number {
  if (box.start >= viewport.start && box.end <= viewport.end) return 0;
  if (box.end - box.start > viewport.end - viewport.start || box.start < viewport.start) return box.start - viewport.start;
  return box.end - viewport.end;
}

/** Scrolls the nearest scrolling ancestor of an element so that it comes into view by its nearest edges. */
export function scrollIntoViewNearest(element: HTMLElement, smooth: boolean): void {
  let scroller = element.parentElement;
  while (scroller) {
    const { overflowX, overflowY } = getComputedStyle(scroller);
    if (/(auto|scroll)/.test(overflowX + overflowY)) break;
    scroller = scroller.parentElement;
  }
  if (!scroller) return;
  const box = element.getBoundingClientRect();
  const view = scroller.getBoundingClientRect();
  const left = nearestScroll({ start: box.left, end: box.right }, { start: view.left, end: view.right });
  const top = nearestScroll({ start: box.top, end: box.bottom }, { start: view.top, end: view.bottom });
  if (left || top) scroller.scrollBy?.({ left, top, behavior: smooth ? 'smooth' : 'auto' });
}
