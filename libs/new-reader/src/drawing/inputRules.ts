import type { Point } from './session';

/** A touch this soon after the pen lifted is the hand resting on the screen. */
export const PALM_REJECT_MS = 300;
/** Fingers whose spread changes by more than this ratio are zooming, not scrolling. */
export const PINCH_THRESHOLD = 0.08;
/** A finished stroke stays on the live canvas this long, while the page's own drawing catches up. */
export const STROKE_LINGER_MS = 350;
/** Some mobile web views refuse canvases larger than this many backing pixels. */
export const MAX_CANVAS_PIXELS = 16_000_000;
const MIN_BACKING_SCALE = 0.5;

export type PointerKind = 'mouse' | 'pen' | 'touch';

/** What the pen layer is doing when a finger comes down. */
export interface TouchStartState {
  now: number;
  penDown: boolean;
  /** When the pen last lifted, if it has. */
  penLiftedAt: number | undefined;
  /** The kind of pointer whose stroke or erase is in progress, if any. */
  drawingWith: PointerKind | undefined;
  penSeen: boolean;
  panning: boolean;
  /** Other fingers already down on the layer. */
  otherFingers: number;
}

export type TouchStart = 'ignore' | 'pan' | 'cancel-and-pan' | 'draw';

/** What a new finger does; the first rule that matches wins. */
export function classifyTouchStart(state: TouchStartState): TouchStart {
  if (state.penDown || (state.penLiftedAt !== undefined && state.now - state.penLiftedAt < PALM_REJECT_MS)) return 'ignore';
  if (state.drawingWith === 'mouse' || state.drawingWith === 'pen') return 'ignore';
  if (state.penSeen) return 'pan';
  if (state.panning) return 'pan';
  if (state.drawingWith === 'touch') return 'cancel-and-pan';
  if (state.otherFingers === 0) return 'draw';
  return 'pan';
}

/** Pens report their eraser end as button 5 or the 32 bit; some send the barrel button as a right click. */
export function isEraserButton(button: number, buttons: number): boolean {
  return button === 5 || (buttons & 32) !== 0 || button === 2;
}

export function pinchRatio(start: number | undefined, now: number | undefined): number {
  if (!start || !now || !Number.isFinite(start) || !Number.isFinite(now)) return 1;
  return now / start;
}

export function isPinch(ratio: number): boolean {
  return Math.abs(ratio - 1) > PINCH_THRESHOLD;
}

export interface ScreenRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * A client point on the page, in annotation units, through the layer's on-screen box measured when
 * the stroke began (the viewer may scale the pages mid-zoom), clamped to the page.
 */
export function clientToPage(client: Point, onScreen: ScreenRect | undefined, width: number, height: number, scale: number): Point {
  if (!onScreen || !(onScreen.width > 0) || !(onScreen.height > 0) || !(scale > 0)) return { x: 0, y: 0 };
  const x = ((client.x - onScreen.left) * (width / onScreen.width)) / scale;
  const y = ((client.y - onScreen.top) * (height / onScreen.height)) / scale;
  return { x: clamp(x, 0, width / scale), y: clamp(y, 0, height / scale) };
}

function clamp(value: number, low: number, high: number): number {
  if (!Number.isFinite(value)) return low;
  return Math.min(high, Math.max(low, value));
}

/**
 * The live canvas's backing scale: the device pixel ratio, at least 0.5, but never more backing
 * pixels than the limit, even when that takes it below 0.5 (a very large page at a deep zoom).
 */
export function backingScale(devicePixelRatio: number, width: number, height: number): number {
  const area = width * height;
  const cap = area > 0 ? Math.sqrt(MAX_CANVAS_PIXELS / area) : Infinity;
  const ratio = Number.isFinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
  return Math.min(cap, Math.max(MIN_BACKING_SCALE, ratio));
}

interface MaybeCoalesced {
  clientX: number;
  clientY: number;
  getCoalescedEvents?: () => readonly { clientX: number; clientY: number }[];
}

/** Every sample a move carries: the coalesced ones where the platform gives them, else the event's own. */
export function movePoints(event: MaybeCoalesced): Point[] {
  const samples = typeof event.getCoalescedEvents === 'function' ? event.getCoalescedEvents() : [];
  const list = samples.length ? samples : [event];
  return list.map((sample) => ({ x: sample.clientX, y: sample.clientY }));
}

/** One step of a finger pan: how far it scrolled and when. */
export interface PanSample {
  t: number;
  dx: number;
  dy: number;
}

export const FLING_WINDOW_MS = 100;
const FLING_MIN_SPAN_MS = 16;
const FLING_DECAY = 0.95;
const FLING_STOP = 0.02;

export function recentSamples(samples: readonly PanSample[], now: number): PanSample[] {
  return samples.filter((sample) => now - sample.t <= FLING_WINDOW_MS);
}

/** The fling's start velocity in px/ms, or none for too few samples or a pinch. */
export function flingVelocity(samples: readonly PanSample[], pinched: boolean): { vx: number; vy: number } | undefined {
  if (pinched || samples.length < 2) return undefined;
  const span = Math.max(FLING_MIN_SPAN_MS, samples[samples.length - 1]!.t - samples[0]!.t);
  const dx = samples.reduce((sum, sample) => sum + sample.dx, 0);
  const dy = samples.reduce((sum, sample) => sum + sample.dy, 0);
  return { vx: dx / span, vy: dy / span };
}

/** One frame of a fling: how far to scroll, and the velocity after it; none once it has run down. */
export function flingStep(velocity: { vx: number; vy: number }, elapsedMs: number) {
  const decay = FLING_DECAY ** (elapsedMs / FLING_MIN_SPAN_MS);
  const next = { vx: velocity.vx * decay, vy: velocity.vy * decay };
  return {
    scroll: { dx: velocity.vx * elapsedMs, dy: velocity.vy * elapsedMs },
    velocity: Math.abs(next.vx) + Math.abs(next.vy) <= FLING_STOP ? undefined : next,
  };
}

/** The eraser cursor: a circle of its reach, white at 60% with a slate outline, crosshair as fallback. */
export function eraserCursor(reachPx: number): string {
  const size = Math.round(reachPx * 2 + 4);
  const centre = size / 2;
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}">` +
    `<circle cx="${centre}" cy="${centre}" r="${reachPx}" fill="rgba(255,255,255,0.6)" stroke="#334155" stroke-width="1.5"/></svg>`;
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}") ${Math.round(centre)} ${Math.round(centre)}, crosshair`;
}
