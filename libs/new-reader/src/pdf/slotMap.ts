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
