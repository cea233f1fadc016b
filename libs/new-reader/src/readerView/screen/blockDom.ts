/**
 * A column block's text as the DOM holds it: its text nodes in order, page markers left out.
 * Offsets into that text map to document positions and back.
 */

function textNodes(block: Element): Text[] {
  const nodes: Text[] = [];
  const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => ((node.parentElement?.closest('[data-page-marker]') ?? null) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
  });
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
  return nodes;
}

/** The block's text, page markers left out. */
export function blockDomText(block: Element): string {
  return textNodes(block)
    .map((node) => node.data)
    .join('');
}

/** The offset in the block's text of a document position inside it (a position inside a marker counts from the marker's end). */
export function offsetIn(block: Element, container: Node, offset: number): number {
  const position = document.createRange();
  position.setStart(container, offset);
  let at = 0;
  for (const node of textNodes(block)) {
    if (node === container) return at + Math.min(offset, node.data.length);
    // A node that ends at or before the position lies wholly before it.
    if (position.comparePoint(node, node.data.length) > 0) return at;
    at += node.data.length;
  }
  return at;
}

/**
 * A document range over the block's text from `start` to `end`. A start at a node's end begins
 * in the next node, so a page marker between them stays out of the range.
 */
export function rangeIn(block: Element, start: number, end: number): Range | undefined {
  const range = document.createRange();
  let at = 0;
  let started = false;
  for (const node of textNodes(block)) {
    const length = node.data.length;
    if (!started && start < at + length) {
      range.setStart(node, start - at);
      started = true;
    }
    if (started && end <= at + length) {
      range.setEnd(node, end - at);
      return range;
    }
    at += length;
  }
  return undefined;
}
