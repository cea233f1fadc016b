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
