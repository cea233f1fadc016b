import type { PathAnnotation, Rect } from '@quillmere/data';
import type { Point } from './session';

export type Stroke = readonly Point[];

/** A drawing's geometry: its strokes relative to the rect, which is their box padded by half the width. */
export interface PathGeometry {
  rect: Rect;
  paths: { points: Point[] }[];
}

/** Points of a stroke closer than this to the last kept one are dropped. */
export const MIN_POINT_GAP = 0.75;
/** A tap's dot: the second point sits this far right and down. */
export const TAP_OFFSET = 0.01;
export const JOIN_PAUSE_MS = 1500;
export const JOIN_DISTANCE = 40;

/** Rounds half up to hundredths. */
export function round2(value: number): number {
  const rounded = Math.round(value * 100) / 100;
  return rounded === 0 ? 0 : rounded;
}

const roundPoint = (point: Point): Point => ({ x: round2(point.x), y: round2(point.y) });

export function distance(a: Point, b: Point): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

export const isFinitePoint = (point: Point | undefined): point is Point =>
  !!point && Number.isFinite(point.x) && Number.isFinite(point.y);

export const isFiniteRect = (rect: Rect | undefined | null): rect is Rect =>
  !!rect && [rect.x, rect.y, rect.width, rect.height].every(Number.isFinite);

/**
 * A stroke as it is kept: the first point, every later one at least 0.75 from the last kept, and
 * always the last, all rounded to hundredths. A stroke that never moved (a tap) becomes a dot: two
 * points 0.01 apart.
 */
export function simplifyStroke(points: Stroke): Point[] {
  const finite = points.filter(isFinitePoint);
  const first = finite[0];
  if (!first) return [];
  const kept: Point[] = [first];
  if (finite.length > 2) {
    for (let i = 1; i < finite.length - 1; i += 1) {
      const point = finite[i]!;
      if (distance(point, kept[kept.length - 1]!) >= MIN_POINT_GAP) kept.push(point);
    }
  }
  if (finite.length > 1) kept.push(finite[finite.length - 1]!);
  const rounded = kept.map(roundPoint);
  const start = rounded[0]!;
  if (rounded.every((point) => point.x === start.x && point.y === start.y)) {
    return [start, { x: round2(start.x + TAP_OFFSET), y: round2(start.y + TAP_OFFSET) }];
  }
  return rounded;
}

/** The rect and relative points of strokes given in page coordinates, drawn with the width. */
export function pathDataFromStrokes(strokes: readonly Stroke[], width: number): PathGeometry {
  const drawn = strokes.filter((stroke) => stroke.length > 0);
  const all = drawn.flat();
  if (!all.length) return { rect: { x: 0, y: 0, width: 0, height: 0 }, paths: [] };
  const xs = all.map((point) => point.x);
  const ys = all.map((point) => point.y);
  const left = Math.min(...xs);
  const top = Math.min(...ys);
  const rect = {
    x: round2(left - width / 2),
    y: round2(top - width / 2),
    width: round2(Math.max(...xs) - left + width),
    height: round2(Math.max(...ys) - top + width),
  };
  return {
    rect,
    paths: drawn.map((stroke) => ({ points: stroke.map((point) => ({ x: round2(point.x - rect.x), y: round2(point.y - rect.y) })) })),
  };
}

/** A drawing's strokes in page coordinates; empty when its geometry cannot be read. */
export function strokesOnPage(data: { rect?: Rect; paths?: readonly { points?: readonly Point[] }[] } | undefined): Point[][] {
  const rect = data?.rect;
  if (!isFiniteRect(rect) || !Array.isArray(data?.paths)) return [];
  return data.paths
    .map((path): Point[] => {
      const points: readonly Point[] = Array.isArray(path?.points) ? path.points : [];
      return points.filter(isFinitePoint).map((point) => ({ x: point.x + rect.x, y: point.y + rect.y }));
    })
    .filter((stroke) => stroke.length > 0);
}

/** How far a point lies from a rect: 0 inside it. */
export function distanceToRect(point: Point, rect: Rect): number {
  const dx = Math.max(rect.x - point.x, 0, point.x - (rect.x + rect.width));
  const dy = Math.max(rect.y - point.y, 0, point.y - (rect.y + rect.height));
  return Math.hypot(dx, dy);
}

/** The drawing that strokes made in one go keep joining. */
export interface DrawingRun {
  id: string;
  pageNumber: number;
  colour: string;
  width: number;
  lastStrokeAt: number;
}

export interface NewStroke {
  pageNumber: number;
  colour: string;
  width: number;
  startedAt: number;
  first: Point;
}

/** Whether a new stroke joins the run's drawing rather than starting one of its own. */
export function joinsDrawing(run: DrawingRun | undefined, drawing: PathAnnotation | null | undefined, stroke: NewStroke): boolean {
  if (!run || !drawing || drawing.type !== 'Path' || drawing.deleted || drawing.id !== run.id) return false;
  if (run.pageNumber !== stroke.pageNumber || run.colour !== stroke.colour || run.width !== stroke.width) return false;
  if (stroke.startedAt - run.lastStrokeAt > JOIN_PAUSE_MS) return false;
  const rect = drawing.data?.rect;
  if (!isFiniteRect(rect) || !isFinitePoint(stroke.first) || !strokesOnPage(drawing.data).length) return false;
  return distanceToRect(stroke.first, rect) <= JOIN_DISTANCE;
}

/** The drawing with one more stroke (page coordinates), its rect and points rebuilt. */
export function appendStroke(data: PathAnnotation['data'], stroke: Stroke): PathGeometry {
  return pathDataFromStrokes([...strokesOnPage(data), stroke], data.strokeWidth);
}

/** Eraser reach on screen, in CSS pixels, by pen width. */
export function eraserReach(width: number): number {
  if (width <= 2) return 6;
  if (width <= 4) return 10;
  return 18;
}

function distanceToSegment(point: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  if (!length) return distance(point, a);
  const t = Math.max(0, Math.min(1, ((point.x - a.x) * dx + (point.y - a.y) * dy) / length));
  return distance(point, { x: a.x + t * dx, y: a.y + t * dy });
}

function strokeDistance(point: Point, stroke: Stroke): number {
  if (stroke.length === 1) return distance(point, stroke[0]!);
  let nearest = Infinity;
  for (let i = 1; i < stroke.length; i += 1) nearest = Math.min(nearest, distanceToSegment(point, stroke[i - 1]!, stroke[i]!));
  return nearest;
}

/** The stroke with points added so that none are further apart than `step`. */
function filledIn(stroke: Stroke, step: number): Point[] {
  const filled: Point[] = [stroke[0]!];
  for (let i = 1; i < stroke.length; i += 1) {
    const a = stroke[i - 1]!;
    const b = stroke[i]!;
    const pieces = Math.ceil(distance(a, b) / step);
    for (let k = 1; k <= pieces; k += 1) filled.push({ x: a.x + ((b.x - a.x) * k) / pieces, y: a.y + ((b.y - a.y) * k) / pieces });
  }
  return filled;
}

/**
 * A drawing with the ink under the eraser cut away. Answers the same data when nothing was touched,
 * null when nothing is left, else the kept pieces rebuilt. `point` and `tolerance` are in annotation
 * units; a drawing whose geometry cannot be read is never touched.
 */
export function eraseAlong(data: PathAnnotation['data'], point: Point, tolerance: number): PathAnnotation['data'] | null {
  const rect = data?.rect;
  const width = Number.isFinite(data?.strokeWidth) ? data.strokeWidth : 0;
  if (!isFiniteRect(rect) || !isFinitePoint(point)) return data;
  const reach = tolerance + width / 2;
  if (point.x < rect.x - reach || point.y < rect.y - reach || point.x > rect.x + rect.width + reach || point.y > rect.y + rect.height + reach) return data;
  const step = Math.max(0.5, reach / 2);
  let touched = false;
  const kept: Point[][] = [];
  for (const stroke of strokesOnPage(data)) {
    if (strokeDistance(point, stroke) > reach) {
      kept.push(stroke);
      continue;
    }
    const filled = filledIn(stroke, step);
    let run: Point[] = [];
    let cut = false;
    const pieces: Point[][] = [];
    for (const p of filled) {
      if (distance(point, p) <= reach) {
        cut = true;
        if (run.length) pieces.push(run);
        run = [];
      } else run.push(p);
    }
    if (run.length) pieces.push(run);
    if (!cut) {
      kept.push(stroke);
      continue;
    }
    touched = true;
    kept.push(...pieces.filter((piece) => piece.length >= 2));
  }
  if (!touched) return data;
  if (!kept.length) return null;
  return { ...data, ...pathDataFromStrokes(kept.map(simplifyStroke), width) };
}
