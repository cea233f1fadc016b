/** The width at each edge of the page where a tap turns the page. */
export function getPageFlipperWidth(width: number): number {
  return Math.max(width * 0.13, 30);
}

/** How far a touch must travel sideways to turn the page. */
export const SWIPE_MIN_PX = 90;

export type PageTurn = 'next' | 'prev';

/** A finished touch's sideways travel: far enough right turns back, far enough left turns on. */
export function swipeTurn(travelX: number): PageTurn | undefined {
  if (travelX >= SWIPE_MIN_PX) return 'prev';
  if (travelX <= -SWIPE_MIN_PX) return 'next';
  return undefined;
}

export interface TapPlace {
  /** The tap's x in the section frame, which is as wide as all the section's screens. */
  x: number;
  frameWidth: number;
  viewerWidth: number;
  /** Whether the tapped frame is the first, and the last, of the book's box. */
  firstFrame: boolean;
  lastFrame: boolean;
  /** The tap landed on a toolbar or a dialog lying over the page. */
  onChrome: boolean;
}

/**
 * What a tap on the page does: in the left flipper of the first frame it turns back, in the
 * right flipper of the last frame it turns on, anywhere else it shows or hides the toolbars
 * (unless it was on a toolbar or a dialog).
 */
export function tapAction({ x, frameWidth, viewerWidth, firstFrame, lastFrame, onChrome }: TapPlace): PageTurn | 'toggle' | undefined {
  const width = Math.min(frameWidth, viewerWidth);
  if (!(width > 0)) return undefined;
  const flipper = getPageFlipperWidth(width);
  const onScreen = ((x % width) + width) % width;
  if (onScreen < flipper && firstFrame) return 'prev';
  if (onScreen > width - flipper && lastFrame) return 'next';
  return onChrome ? undefined : 'toggle';
}
