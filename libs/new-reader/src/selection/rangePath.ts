/**
 * A range's text form relative to a container: for each boundary the child indices from the
 * boundary's node up to the container joined by "/", a colon and the offset; the two boundaries
 * joined by a comma. "0/2:5,1/2:3" starts 5 characters into the first child of the container's
 * third child.
 */
export function serializeRange(range: Range, container: Node): string | undefined {
  const start = boundaryPath(range.startContainer, range.startOffset, container);
  const end = boundaryPath(range.endContainer, range.endOffset, container);
  return start === undefined || end === undefined ? undefined : `${start},${end}`;
}

function boundaryPath(node: Node, offset: number, container: Node): string | undefined {
  const indices: number[] = [];
  for (let current = node; current !== container; ) {
    const parent = current.parentNode;
    if (!parent) return undefined;
    indices.push(Array.prototype.indexOf.call(parent.childNodes, current) as number);
    current = parent;
  }
  return `${indices.join('/')}:${offset}`;
}

function resolveBoundary(text: string, container: Node): [Node, number] | undefined {
  const match = /^([\d/]*):(\d+)$/.exec(text);
  if (!match) return undefined;
  let node: Node = container;
  const indices = match[1] === '' ? [] : match[1].split('/').map(Number);
  for (const index of indices.reverse()) {
    const child = node.childNodes[index];
    if (!child) return undefined;
    node = child;
  }
  const offset = Number(match[2]);
  const length = node.nodeType === 3 ? (node.nodeValue ?? '').length : node.childNodes.length;
  return offset <= length ? [node, offset] : undefined;
}

/** Reads a text form back into a range in the container, or none when it names no place there. */
export function deserializeRange(text: string, container: Node): Range | undefined {
  const [startText, endText, extra] = text.split(',');
  if (startText === undefined || endText === undefined || extra !== undefined) return undefined;
  const start = resolveBoundary(startText, container);
  const end = resolveBoundary(endText, container);
  const doc = container.ownerDocument;
  if (!start || !end || !doc) return undefined;
  try {
    const range = doc.createRange();
    range.setStart(start[0], start[1]);
    range.setEnd(end[0], end[1]);
    return range;
  } catch {
    return undefined;
  }
}

/** The part of a range that lies inside the container's contents, or none when they do not meet. */
export function cutRangeTo(range: Range, container: Node): Range | undefined {
  const doc = container.ownerDocument;
  if (!doc) return undefined;
  const inside = doc.createRange();
  inside.selectNodeContents(container);
  try {
    // Wholly after the container's end, or wholly before its start. (Ranges in another document
    // cannot be compared and land in the catch.)
    if (range.compareBoundaryPoints(Range.END_TO_START, inside) >= 0) return undefined;
    if (range.compareBoundaryPoints(Range.START_TO_END, inside) <= 0) return undefined;
    const cut = range.cloneRange();
    if (range.compareBoundaryPoints(Range.START_TO_START, inside) < 0) cut.setStart(inside.startContainer, inside.startOffset);
    if (range.compareBoundaryPoints(Range.END_TO_END, inside) > 0) cut.setEnd(inside.endContainer, inside.endOffset);
    return cut;
  } catch {
    return undefined;
  }
}

export interface SanitisedRange {
  range: Range;
  serializedRange: string;
}

/**
 * The range cut to the container, turned into its text form and read back: what a selection state
 * carries. None when any step fails.
 */
export function sanitiseRange(range: Range, container: Node): SanitisedRange | undefined {
  const cut = cutRangeTo(range, container);
  if (!cut) return undefined;
  const serializedRange = serializeRange(cut, container);
  if (serializedRange === undefined) return undefined;
  const readBack = deserializeRange(serializedRange, container);
  return readBack ? { range: readBack, serializedRange } : undefined;
}
