import type { Box } from '../selection/geometry';

export const CARD_WIDTH = 300;
/** Below this window width the card is a sheet along the bottom edge. */
export const SHEET_BREAKPOINT = 640;
/** The card's height until it has been measured. */
export const UNMEASURED_CARD_HEIGHT = 150;
const MARGIN = 8;

export type CardPlacement = { kind: 'sheet' } | { kind: 'card'; left: number; top: number };

/**
 * Where the card stands beside its text: centred under it, kept 8 px inside the window, and above
 * the text when it does not fit below. A narrow window gets the bottom sheet instead.
 */
export function cardPlacement({
  anchor,
  windowWidth,
  windowHeight,
  cardHeight,
  below = 0,
}: {
  anchor: Box;
  windowWidth: number;
  windowHeight: number;
  cardHeight?: number;
  /** Room kept free under the text (the selection's handles hang there). */
  below?: number;
}): CardPlacement {
  if (windowWidth < SHEET_BREAKPOINT) return { kind: 'sheet' };
  const height = cardHeight ?? UNMEASURED_CARD_HEIGHT;
  anchor = { ...anchor, bottom: anchor.bottom + below, height: anchor.height + below };
  const centre = anchor.left + anchor.width / 2;
  const left = Math.min(Math.max(centre - CARD_WIDTH / 2, MARGIN), windowWidth - CARD_WIDTH - MARGIN);
  const underneath = anchor.bottom + MARGIN;
  const top = underneath + height < windowHeight - MARGIN ? underneath : Math.max(MARGIN, anchor.top - height - MARGIN);
  return { kind: 'card', left, top };
}
