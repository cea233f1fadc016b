/** Where the selection card goes, in the container's coordinates. */

export interface CardPlacement {
  left: number;
  top: number;
  width: number;
  /** The card scrolls inside beyond this. */
  maxHeight: number;
  side: 'below' | 'above';
}

/** Half the card's width (18rem); kept this far from the container's sides. */
export const CARD_HALF_WIDTH = 144;
export const CARD_SIDE_MARGIN = 12;
/** Kept this far from the selection and from the top and bottom of what is on screen. */
export const CARD_GAP = 8;

export interface PlaceCardInput {
  selection: { top: number; bottom: number; left: number; right: number };
  /** The card's measured height (its natural height, before any cap). */
  cardHeight: number;
  containerWidth: number;
  /** The part of the container on screen. */
  visible: { top: number; bottom: number };
}

/**
 * Centred under the selection's middle, within the container. Below the selection when it fits
 * on screen, else above; when it fits neither, on the side with more room, pushed as far as
 * needed (over the selection rather than off screen), and never taller than what is on screen.
 */
export function placeCard({ selection, cardHeight, containerWidth, visible }: PlaceCardInput): CardPlacement {
  const half = Math.max(0, Math.min(CARD_HALF_WIDTH, containerWidth / 2 - CARD_SIDE_MARGIN));
  const middle = (selection.left + selection.right) / 2;
  const left = Math.min(Math.max(middle - half, CARD_SIDE_MARGIN), Math.max(CARD_SIDE_MARGIN, containerWidth - CARD_SIDE_MARGIN - 2 * half));

  const lowest = visible.bottom - CARD_GAP;
  const highest = visible.top + CARD_GAP;
  const maxHeight = Math.max(0, lowest - highest);
  const height = Math.min(cardHeight, maxHeight);
  const below = selection.bottom + CARD_GAP;
  const above = selection.top - CARD_GAP - height;
  const place = (top: number, side: CardPlacement['side']): CardPlacement => ({
    left,
    top: Math.min(Math.max(top, highest), lowest - height),
    width: 2 * half,
    maxHeight,
    side,
  });
  if (below + height <= lowest) return place(below, 'below');
  if (above >= highest) return place(above, 'above');
  return lowest - below >= selection.top - CARD_GAP - highest ? place(below, 'below') : place(above, 'above');
}
