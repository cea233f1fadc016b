import { boxContains, characterAt, pickSnapTarget, wordBounds, type Box } from './geometry';
import { cutRangeTo } from './rangePath';

/** A point to test against the page's boxes (client coordinates, or page ones on Apple's touch devices). */
export interface TestPoint {
  x: number;
  y: number;
}

const isText = (node: Node | null | undefined): node is Text => !!node && node.nodeType === 3;

function rangeBoxes(range: Range): Box[] {
  return Array.from(range.getClientRects());
}

function nodeBoxes(node: Node): Box[] {
  const doc = node.ownerDocument;
  if (!doc) return [];
  if (node.nodeType === 1) return Array.from((node as Element).getClientRects());
  const range = doc.createRange();
  range.selectNodeContents(node);
  return rangeBoxes(range);
}

/** The first text node among an element's children whose boxes hold the point. */
export function textChildAt(element: Node, point: TestPoint): Text | undefined {
  for (const child of Array.from(element.childNodes)) {
    if (isText(child) && nodeBoxes(child).some((box) => boxContains(box, point.x, point.y))) return child;
  }
  return undefined;
}

/**
 * The index of the character of a text node under the point, by halving the node (about log2 of
 * its length box queries), or none. `onQuery` counts the queries (for the benchmark).
 */
export function characterIndexAt(node: Text, point: TestPoint, onQuery?: () => void): number | undefined {
  const doc = node.ownerDocument;
  const length = node.length;
  const range = doc.createRange();
  const { index } = characterAt(length, (start, end) => {
    onQuery?.();
    range.setStart(node, start);
    range.setEnd(node, end);
    return rangeBoxes(range).some((box) => boxContains(box, point.x, point.y));
  });
  return index < length ? index : undefined;
}

/**
 * The word under the point inside `element`, as a range cut to the element; none when the point is
 * on no text or on white space. A word never crosses a text node.
 */
export function wordRangeAt(element: Element, target: EventTarget | null, point: TestPoint): Range | undefined {
  if (!(target instanceof (element.ownerDocument.defaultView?.Element ?? Element))) return undefined;
  const node = textChildAt(target as Element, point);
  if (!node) return undefined;
  const index = characterIndexAt(node, point);
  if (index === undefined) return undefined;
  const bounds = wordBounds(node.data, index);
  if (!bounds) return undefined;
  const range = element.ownerDocument.createRange();
  range.setStart(node, bounds.start);
  range.setEnd(node, bounds.end);
  return cutRangeTo(range, element);
}

/** Children worth descending into: ones with boxes, with children of their own, or text, inside the element. */
function descendable(node: Node, element: Element): Node[] {
  return Array.from(node.childNodes).filter(
    (child) => element.contains(child) && (isText(child) || child.hasChildNodes() || nodeBoxes(child).length > 0),
  );
}

/**
 * Snaps a point beside the text to the text: descends from the target, at each level keeping the
 * child whose box is nearest (left on the point's line, else the line above), down to a text node.
 * Answers that node and a point 1 px inside the chosen box's bottom-right corner.
 */
function snapToText(target: Node, element: Element, point: TestPoint, mode: 'left' | 'above'): { node: Text; point: TestPoint } | undefined {
  let node: Node = target;
  for (let depth = 0; depth < 64; depth++) {
    if (isText(node)) {
      const picked = pickSnapTarget([nodeBoxes(node)], point.x, point.y, mode);
      if (!picked) return undefined;
      return { node, point: { x: picked.box.right - 1, y: picked.box.bottom - 1 } };
    }
    const children = descendable(node, element);
    const picked = pickSnapTarget(children.map(nodeBoxes), point.x, point.y, mode);
    if (!picked) return undefined;
    node = children[picked.index];
  }
  return undefined;
}

/**
 * The range boundary a dragged handle stands for. On text: the start of the character under the
 * point. Beside the text (a margin, below the last line): the end of the last character left of
 * the point on its line, else of the nearest line above. None when no text is found.
 */
export function boundaryAtPoint(target: Node, element: Element, point: TestPoint): { node: Text; offset: number } | undefined {
  if (isText(target)) {
    const index = characterIndexAt(target, point);
    if (index !== undefined) return { node: target, offset: index };
  }
  for (const mode of ['left', 'above'] as const) {
    const snapped = snapToText(target, element, point, mode);
    if (!snapped) continue;
    const index = characterIndexAt(snapped.node, snapped.point);
    if (index !== undefined) return { node: snapped.node, offset: index + 1 };
    // The corner fell between characters (a trailing space's edge): take the node's end.
    return { node: snapped.node, offset: snapped.node.length };
  }
  return undefined;
}
