/** A box in client (or page) coordinates, as a DOMRect gives it. */
export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
  width: number;
  height: number;
}

/** The characters that end a word. */
export const WHITESPACE_LIST = [' ', '\t', '\r', '\n'] as const;
export const isWordSpace = (c: string | undefined): boolean => c !== undefined && (WHITESPACE_LIST as readonly string[]).includes(c);

/** A painted rectangle may reach this far right of the last one and still count as its line. */
export const TOLERATED_RIGHT_LEAK = 1;
/** Smaller boxes are not taken as the text inside a bigger one. */
export const MINIMAL_RECT_WIDTH = 2;
export const MINIMAL_RECT_HEIGHT = 1;

/** Whether a point lies in a box: strictly inside vertically, edges included horizontally. */
export function boxContains(box: Box, x: number, y: number): boolean {
  return box.top < y && y < box.bottom && box.left <= x && x <= box.right;
}

/**
 * Finds the character under a point by halving: the range from `low` to the middle (inclusive) is
 * tested, and the half that holds the point is kept. `hits(start, end)` says whether the range of
 * characters [start, end) covers the point. Answers the index and how many ranges were tested;
 * an index equal to the length means no character holds the point.
 */
export function characterAt(length: number, hits: (start: number, end: number) => boolean): { index: number; queries: number } {
  let low = 0;
  let high = length;
  let queries = 0;
  while (low < high) {
    const middle = Math.floor((low + high) / 2);
    queries++;
    if (hits(low, middle + 1)) high = middle;
    else low = middle + 1;
  }
  return { index: low, queries };
}

/**
 * The word around the character at `index` of a text: widened to the left and to the right up to
 * white space or the text's ends, the white space itself left out. A hyphen is not white space, so
 * a hyphenated word is one word. None when the character is white space.
 */
export function wordBounds(text: string, index: number): { start: number; end: number } | undefined {
  if (index < 0 || index >= text.length) return undefined;
  let start = index;
  while (start > 0 && !isWordSpace(text[start])) start--;
  if (isWordSpace(text[start])) start++;
  let end = index + 1;
  while (end < text.length && !isWordSpace(text[end - 1])) end++;
  if (isWordSpace(text[end - 1])) end--;
  return start < end ? { start, end } : undefined;
}

const same = (a: Box, b: Box) => a.left === b.left && a.top === b.top && a.right === b.right && a.bottom === b.bottom;
const encloses = (outer: Box, inner: Box) =>
  outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right && outer.bottom >= inner.bottom;

/**
 * WebKit answers a range's rectangles with extras: the whole box of an element the range takes in
 * beside the boxes of its text, and boxes past the end of the selected text. Painting them all
 * would cover more than the selection. Drops every rectangle below the last one's bottom, at its
 * bottom but reaching more than a pixel further right, or holding another (real) rectangle.
 */
export function filterWebKitRects<T extends Box>(rects: readonly T[]): T[] {
  const last = rects[rects.length - 1];
  if (!last) return [];
  return rects.filter((rect) => {
    if (rect.bottom > last.bottom) return false;
    if (rect.bottom === last.bottom && rect.right > last.right + TOLERATED_RIGHT_LEAK) return false;
    return !rects.some(
      (other) =>
        other !== rect &&
        !same(other, rect) &&
        other.width >= MINIMAL_RECT_WIDTH &&
        other.height >= MINIMAL_RECT_HEIGHT &&
        encloses(rect, other),
    );
  });
}

/** WebKit without Chrome's engine: the engine whose rectangles need the filter above. */
export function isWebKitPaint(userAgent: string): boolean {
  return /AppleWebKit/.test(userAgent) && !/Chrome|Chromium|CriOS|Edg\//.test(userAgent);
}

/** Apple's touch devices report the points to test in page coordinates. */
export function isAppleTouchDevice(userAgent: string): boolean {
  return /iPad|iPhone|iPod/.test(userAgent);
}

/**
 * Of several candidates (one list of boxes each), the one to snap a point to that lies beside no
 * text: the nearest text left of the point on its line (the box with the greatest right edge of
 * those ending left of the point and spanning it vertically), else the nearest line above (the
 * box with the greatest top of those starting above the point). Answers the candidate's index
 * and its chosen box.
 */
export function pickSnapTarget(
  candidates: readonly (readonly Box[])[],
  x: number,
  y: number,
  mode: 'left' | 'above',
): { index: number; box: Box } | undefined {
  let best: { index: number; box: Box } | undefined;
  candidates.forEach((boxes, index) => {
    for (const box of boxes) {
      if (mode === 'left') {
        if (!(box.right < x && box.top <= y && y <= box.bottom)) continue;
        if (!best || box.right > best.box.right) best = { index, box };
      } else {
        if (!(box.top < y)) continue;
        if (!best || box.top > best.box.top || (box.top === best.box.top && box.right > best.box.right)) best = { index, box };
      }
    }
  });
  return best;
}

/** The smallest box holding every box, or none. */
export function unionBox(boxes: readonly Box[]): Box | undefined {
  if (boxes.length === 0) return undefined;
  const left = Math.min(...boxes.map((b) => b.left));
  const top = Math.min(...boxes.map((b) => b.top));
  const right = Math.max(...boxes.map((b) => b.right));
  const bottom = Math.max(...boxes.map((b) => b.bottom));
  return { left, top, right, bottom, width: right - left, height: bottom - top };
}
