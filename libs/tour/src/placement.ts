import type { TourSide } from './types';

export const TOUR_LAYER = 2200;
export const TOUR_CARD_LAYER = 2210;
export const CUTOUT_PADDING = 8;
export const CARD_WIDTH = 340;
export const WINDOW_MARGIN = 16;
export const TARGET_GAP = 12;
export const PHONE_LAYOUT_BELOW = 640;
export const TALL_TARGET = 0.6;

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface CardPlace {
  left: number;
  top: number;
  width: number;
  maxHeight: number;
  side: TourSide | 'centre' | 'dock-bottom' | 'dock-top' | 'bottom-edge';
}

export interface PlaceInput {
  target?: Box;
  /** The card's full height, measured even when capped. */
  card: { height: number };
  window: { width: number; height: number };
  preferred?: TourSide;
}

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, high));

/**
 * Where the card goes: beside the target on the preferred side, else below, above, right or
 * left, 12 px from it and 16 px inside the window; docked to an edge on a phone; centred without
 * a target; along the bottom edge when nothing fits.
 */
export function placeCard({ target, card, window: win, preferred }: PlaceInput): CardPlace {
  const width = Math.min(CARD_WIDTH, win.width - 2 * WINDOW_MARGIN);
  const maxHeight = win.height - 2 * WINDOW_MARGIN;
  const height = Math.min(card.height, maxHeight);
  const centredLeft = (win.width - width) / 2;
  if (!target) {
    return { left: centredLeft, top: clamp(win.height * 0.38 - height / 2, WINDOW_MARGIN, win.height - WINDOW_MARGIN - height), width, maxHeight, side: 'centre' };
  }
  if (win.width < PHONE_LAYOUT_BELOW) {
    const phoneWidth = win.width - 2 * WINDOW_MARGIN;
    const bottomTop = win.height - WINDOW_MARGIN - height;
    const targetBottom = target.top + target.height + CUTOUT_PADDING;
    const targetTop = target.top - CUTOUT_PADDING;
    if (targetBottom <= bottomTop - TARGET_GAP) return { left: WINDOW_MARGIN, top: bottomTop, width: phoneWidth, maxHeight, side: 'dock-bottom' };
    if (targetTop >= WINDOW_MARGIN + height + TARGET_GAP) return { left: WINDOW_MARGIN, top: WINDOW_MARGIN, width: phoneWidth, maxHeight, side: 'dock-top' };
    const middle = target.top + target.height / 2;
    return middle > win.height / 2
      ? { left: WINDOW_MARGIN, top: WINDOW_MARGIN, width: phoneWidth, maxHeight, side: 'dock-top' }
      : { left: WINDOW_MARGIN, top: bottomTop, width: phoneWidth, maxHeight, side: 'dock-bottom' };
  }
  // The visible part of the target, which the card centres on.
  const visLeft = clamp(target.left, 0, win.width);
  const visRight = clamp(target.left + target.width, 0, win.width);
  const visTop = clamp(target.top, 0, win.height);
  const visBottom = clamp(target.top + target.height, 0, win.height);
  const midX = (visLeft + visRight) / 2;
  const midY = (visTop + visBottom) / 2;
  const minLeft = WINDOW_MARGIN;
  const maxLeft = win.width - WINDOW_MARGIN - width;
  const minTop = WINDOW_MARGIN;
  const maxTop = win.height - WINDOW_MARGIN - height;
  const tries: Record<TourSide, () => CardPlace | undefined> = {
    bottom: () => {
      const top = target.top + target.height + CUTOUT_PADDING + TARGET_GAP;
      return top <= maxTop ? { left: clamp(midX - width / 2, minLeft, maxLeft), top, width, maxHeight, side: 'bottom' } : undefined;
    },
    top: () => {
      const top = target.top - CUTOUT_PADDING - TARGET_GAP - height;
      return top >= minTop ? { left: clamp(midX - width / 2, minLeft, maxLeft), top, width, maxHeight, side: 'top' } : undefined;
    },
    right: () => {
      const left = target.left + target.width + CUTOUT_PADDING + TARGET_GAP;
      return left <= maxLeft ? { left, top: clamp(midY - height / 2, minTop, maxTop), width, maxHeight, side: 'right' } : undefined;
    },
    left: () => {
      const left = target.left - CUTOUT_PADDING - TARGET_GAP - width;
      return left >= minLeft ? { left, top: clamp(midY - height / 2, minTop, maxTop), width, maxHeight, side: 'left' } : undefined;
    },
  };
  const order: TourSide[] = ['bottom', 'top', 'right', 'left'];
  if (preferred) order.unshift(preferred);
  for (const side of order) {
    const place = tries[side]();
    if (place) return place;
  }
  return { left: clamp(midX - width / 2, minLeft, maxLeft), top: maxTop, width, maxHeight, side: 'bottom-edge' };
}

/**
 * How far to scroll so that a target is in view, or none to leave it. A target up to 0.6 of the
 * window's height is left when fully visible, else centred. A taller one is left when its top is
 * between 16 px above the window and the middle; else its top goes a third of the way down,
 * unless that is less than 8 px away.
 */
export function scrollToShow(target: Box, windowHeight: number): number | undefined {
  if (target.height <= windowHeight * TALL_TARGET) {
    if (target.top >= 0 && target.top + target.height <= windowHeight) return undefined;
    return target.top + target.height / 2 - windowHeight / 2;
  }
  if (target.top >= -WINDOW_MARGIN && target.top <= windowHeight / 2) return undefined;
  const by = target.top - windowHeight / 3;
  return Math.abs(by) < CUTOUT_PADDING ? undefined : by;
}
