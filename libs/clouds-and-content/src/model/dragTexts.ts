export const CLOUD_DRAG_INSTRUCTIONS =
  'To move this cloud, press Space or Enter to pick it up, use the up and down arrow keys to move it, then press Space or Enter to drop it. Press Escape to cancel.';
export const BOOK_DRAG_INSTRUCTIONS =
  'To move this item, press Space or Enter to pick it up, use the arrow keys to move it within the cloud, then press Space or Enter to drop it. Press Escape to cancel.';

export interface DragTextsInput {
  /** The ids in their current order. */
  ids: readonly string[];
  nameOf: (id: string) => string | undefined;
  /** "Cloud" or "Book": what an item without a name is called. */
  fallbackName: string;
  /** For books: the cloud's name, used when the item leaves the list. */
  containerName?: string;
}

const position = (index: number, count: number) => `position ${index + 1} of ${count}`;

/** The screen-reader announcements for one sortable list. */
export function dragAnnouncements({ ids, nameOf, fallbackName, containerName }: DragTextsInput) {
  const name = (id: string) => nameOf(id) || fallbackName;
  const at = (id: string) => position(ids.indexOf(id), ids.length);
  return {
    onDragStart: (active: string) => `Picked up ${name(active)}, in ${at(active)}.`,
    onDragOver: (active: string, over: string | undefined) =>
      over === undefined
        ? containerName === undefined
          ? `${name(active)} is outside the list.`
          : `${name(active)} is outside ${containerName}.`
        : `${name(active)} moved to ${at(over)}.`,
    onDragEnd: (active: string, over: string | undefined) =>
      over === undefined || over === active ? `Dropped ${name(active)}. Its place has not changed.` : `Dropped ${name(active)} in ${at(over)}.`,
    onDragCancel: (active: string) => `Cancelled. ${name(active)} is back in ${at(active)}.`,
  };
}

/**
 * As soon as an item is picked up, the drag library reports it over the nearest target, which
 * is the item's own place. Announcing that would replace "Picked up …" in the live region before
 * a screen reader has read it, so that first report is told apart and left unsaid; a later return
 * to the starting place is a move like any other.
 */
export function createPickupEchoFilter() {
  let justPickedUp = false;
  return {
    pickedUp(): void {
      justPickedUp = true;
    },
    isEcho(active: string, over: string | undefined): boolean {
      const echo = justPickedUp && over === active;
      justPickedUp = false;
      return echo;
    },
  };
}
