import { maxScale, minScale } from '@quillmere/data';
import { round } from '../core/constants';

export const WHEEL_ZOOM_FACTOR = 2.5 / 1000;
export const KEY_ZOOM_STEP = 0.1;

export function clampZoom(zoom: number, min = minScale, max = maxScale): number {
  if (!Number.isFinite(zoom)) return min;
  return Math.min(max, Math.max(min, zoom));
}

/** Ctrl with the wheel: the zoom follows the wheel's vertical travel. */
export function wheelZoom(zoom: number, deltaY: number, min = minScale, max = maxScale): number {
  return clampZoom(round(zoom - deltaY * WHEEL_ZOOM_FACTOR), min, max);
}

/** Ctrl or Cmd with "=" or "-": one step in or out; any other key answers none. */
export function keyZoom(zoom: number, key: string, min = minScale, max = maxScale): number | undefined {
  if (key === '=') return Math.min(max, round(zoom + KEY_ZOOM_STEP));
  if (key === '-') return Math.max(min, round(zoom - KEY_ZOOM_STEP));
  return undefined;
}

/** Two fingers: the zoom at the pinch's start scaled by how far the fingers have spread. */
export function pinchZoom(startZoom: number, startDistance: number, distance: number, min = minScale, max = maxScale) {
  if (startDistance <= 0) return clampZoom(startZoom, min, max);
  return clampZoom(round((startZoom * distance) / startDistance), min, max);
}

export interface Point {
  x: number;
  y: number;
}

export function distance(a: Point, b: Point): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

export function midpoint(a: Point, b: Point): Point {
  return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
}
