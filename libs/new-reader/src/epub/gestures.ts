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

/** How long after a tap the renderer may still report that the tap was on a highlight. */
export const TAP_SETTLE_MS = 100;

export interface PageTapDeps {
  selectedAnnotationId(): string | undefined;
  deselectAnnotation(): void;
  /** The toolbar-toggle guard: whether this tap was claimed by something else. */
  shouldSkipToggle(): boolean;
  /** Where the tap lies, measured when it is acted on. */
  place(): TapPlace;
  turn(turn: PageTurn): void;
  toggleToolbars(): void;
  wait(ms: number, then: () => void): void;
}

/**
 * A tap on the page. With a highlight selected the tap only lets go of it. Otherwise it waits a
 * moment, since the renderer reports a tap on a highlight only after the tap: if no highlight got
 * selected meanwhile and nothing claimed the tap, it turns the page or shows or hides the bars.
 */
export function onPageTap(deps: PageTapDeps): void {
  if (deps.selectedAnnotationId()) {
    deps.deselectAnnotation();
    return;
  }
  const skip = deps.shouldSkipToggle();
  deps.wait(TAP_SETTLE_MS, () => {
    if (skip || deps.selectedAnnotationId()) return;
    const action = tapAction(deps.place());
    if (action === 'toggle') deps.toggleToolbars();
    else if (action) deps.turn(action);
  });
}
