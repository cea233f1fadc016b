import type { Contents } from 'epubjs';
import type { Box } from '../selection/geometry';
import type { Snapshot } from './highlightRecord';
import { dedupeRects } from './rects';

/** The section contents the card needs: its document's range for a CFI, and the CFI of a range. */
export type SectionContents = Pick<Contents, 'cfiBase' | 'cfiFromRange' | 'range' | 'window'>;

/** The frame element a section's contents are shown in, while it is in the reader's document. */
export function frameOf(contents: Pick<Contents, 'window'> | undefined): HTMLIFrameElement | undefined {
  try {
    const frame = contents?.window?.frameElement;
    return frame?.isConnected ? (frame as HTMLIFrameElement) : undefined;
  } catch {
    return undefined;
  }
}

/** The CFI of a range of a section, or none when the renderer cannot make one. */
export function cfiOf(contents: Pick<Contents, 'cfiFromRange'>, range: Range): string | undefined {
  try {
    const cfi = contents.cfiFromRange(range);
    return typeof cfi === 'string' && cfi.startsWith('epubcfi(') ? cfi : undefined;
  } catch {
    return undefined;
  }
}

/**
 * A selection in a section frame as the card keeps it: its text, its CFI, the reader's page of
 * the CFI counted from 0 (0 when the page is unknown), and the frame as its reference; no
 * rectangles, since the section's text reflows with the font size. None without a CFI or a frame.
 */
export function epubSnapshot(
  range: Range,
  text: string,
  contents: SectionContents,
  pageOfCfi: (cfi: string) => number | undefined,
): Snapshot | undefined {
  const frame = frameOf(contents);
  const cfi = cfiOf(contents, range);
  if (!frame || !cfi || !text.trim()) return undefined;
  const page = pageOfCfi(cfi);
  return { text: text.trim(), pageNumber: page && page > 0 ? page - 1 : 0, rects: [], reference: frame, cfi };
}

/** Whether a CFI lies in the section of these contents (its spine step is the contents' base). */
export function inSection(contents: Pick<Contents, 'cfiBase'>, cfi: string): boolean {
  return !!contents.cfiBase && cfi.startsWith(`epubcfi(${contents.cfiBase}!`);
}

/** The shown contents that hold a CFI, with the frame they are shown in; none while its section is not showing. */
export function contentsOfCfi<C extends SectionContents>(shown: readonly C[], cfi: string | undefined): { contents: C; frame: HTMLIFrameElement } | undefined {
  if (!cfi) return undefined;
  for (const contents of shown) {
    if (!inSection(contents, cfi)) continue;
    const frame = frameOf(contents);
    if (frame) return { contents, frame };
  }
  return undefined;
}

/**
 * The boxes of a CFI's text in the reader's window, measured now: the range's client boxes in the
 * frame, each run once (the 5-unit rule), offset by the frame's box. None when the CFI does not
 * resolve in the section.
 */
export function epubBoxesOnScreen(contents: Pick<Contents, 'range'>, frame: Element, cfi: string): Box[] {
  let range: Range | undefined;
  try {
    range = contents.range(cfi);
  } catch {
    return [];
  }
  if (!range) return [];
  const origin = frame.getBoundingClientRect();
  const boxes = Array.from(range.getClientRects())
    .filter((r) => r.width > 0 && r.height > 0)
    .map((r) => ({ x: r.left, y: r.top, left: r.left + origin.left, top: r.top + origin.top, width: r.width, height: r.height }));
  return dedupeRects(boxes).map(({ left, top, width, height }) => ({ left, top, width, height, right: left + width, bottom: top + height }));
}

/**
 * Whether a box lies wholly left or right of the book's visible area. A section frame is many
 * screens wide, so text on another screen of it has boxes outside the window.
 */
export function besideArea(box: Pick<Box, 'left' | 'width'>, area: Pick<Box, 'left' | 'width'>): boolean {
  return box.left + box.width <= area.left || box.left >= area.left + area.width;
}
