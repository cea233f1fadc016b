import type { Flow, Size } from './cellSizes';

/** A position of the page grid: a page, or the thread strip laid in after its page. */
export type Slot = { type: 'page'; pageNumber: number } | { type: 'thread'; pageNumber: number };

/**
 * Positions of the page grid when a page's thread strip is open. Page numbers never change; the
 * open strip takes one extra position directly after its page, and the pages after it move one on.
 */
export interface SlotMap {
  numSlots: number;
  slotOfPage(pageNumber: number): number;
  /** The strip's position, if a strip is open. */
  slotOfThread: number | undefined;
  slotInfo(slot: number): Slot | undefined;
  /** The page a position counts as for bookmarks, progress and the page slider. */
  pageOfSlot(slot: number): number;
}

export function buildSlotMap(pageCount: number, threadPage: number | undefined): SlotMap {
  const open = threadPage !== undefined && pageCount > 0 && threadPage >= 1 && threadPage <= pageCount;
  const strip = open ? threadPage + 1 : undefined;
  const numSlots = open ? pageCount + 1 : pageCount;

  const slotOfPage = (pageNumber: number) => (strip !== undefined && pageNumber >= strip ? pageNumber + 1 : pageNumber);
  const slotInfo = (slot: number): Slot | undefined => {
    if (strip !== undefined && slot === strip) return { type: 'thread', pageNumber: threadPage! };
    const page = strip !== undefined && slot > strip ? slot - 1 : slot;
    return page >= 1 && page <= pageCount ? { type: 'page', pageNumber: page } : undefined;
  };
  const pageOfSlot = (slot: number) => {
    const page = slotInfo(slot)?.pageNumber ?? slot;
    return Math.max(1, Math.min(page, pageCount));
  };
  return { numSlots, slotOfPage, slotOfThread: strip, slotInfo, pageOfSlot };
}

/**
 * The thread strip's size on screen, from the most common page size on screen. Beside the page in
 * horizontal flow: the page's height, and 340 px wide (less in a narrow viewer) or 60% of the
 * page's width if that is wider. Below it in vertical flow: the page's width, and 420 px high
 * (70% of a low viewer) or 36% of the page's height if that is higher.
 */
export function threadStripSize(page: Size, viewer: Size, gutter: number, flow: Flow): Size {
  if (flow === 'Horizontal') {
    return { width: Math.max(page.width * 0.6, Math.min(340, viewer.width - 2 * gutter)), height: page.height };
  }
  return { width: page.width, height: Math.max(page.height * 0.36, Math.min(420, viewer.height * 0.7)) };
}

/**
 * The grid's measured sizes by position: each measured page at its page's position and, while a
 * strip is open, the strip at its own. The strip's cell is pulled back across the gutter before
 * it so that it touches its page: its room along the flow is one gutter short of its length.
 * Sizes are at zoom 1, as the layout scales them by `viewScale`.
 */
export function slotSizes(
  measuredPages: ReadonlyMap<number, Size>,
  map: SlotMap,
  strip: { size: Size; gutter: number; flow: Flow; viewScale: number } | undefined,
): Map<number, Size> {
  const sizes = new Map<number, Size>();
  for (const [page, size] of measuredPages) sizes.set(map.slotOfPage(page), size);
  if (map.slotOfThread !== undefined && strip && strip.viewScale > 0) {
    const { size, gutter, flow, viewScale } = strip;
    const along = flow === 'Horizontal' ? 'width' : 'height';
    const room = { ...size, [along]: Math.max(0, size[along] - gutter) };
    sizes.set(map.slotOfThread, { width: room.width / viewScale, height: room.height / viewScale });
  }
  return sizes;
}
