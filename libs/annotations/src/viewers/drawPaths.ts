/** A point of a drawn line, in points from the item's top-left corner. */
export interface PathPoint {
  x: number;
  y: number;
}

export interface StrokeStyle {
  stroke: string;
  strokeWidth: number;
  /** The overlay scale: points to on-screen pixels. */
  scale: number;
}

type Pen = Pick<CanvasRenderingContext2D, 'beginPath' | 'moveTo' | 'quadraticCurveTo' | 'lineTo' | 'stroke' | 'arc' | 'fill'>;

const finitePoint = (p: PathPoint | null | undefined): p is PathPoint =>
  !!p && Number.isFinite(p.x) && Number.isFinite(p.y);

/**
 * Traces one line through `points`, smoothed: each stretch is a quadratic curve with the previous
 * point as control, ending halfway to the next point; a straight piece reaches the last point.
 * Points that are not numbers are left out. A line that never leaves its first point is a dot of
 * the line's width: a canvas drops zero-length pieces, caps and all, so it is filled as a disc.
 */
export function traceSmoothedPath(pen: Pen, points: readonly PathPoint[], scale: number, lineWidth: number): void {
  const pts = points.filter(finitePoint);
  if (pts.length === 0) return;
  pen.beginPath();
  if (pts.every((p) => p.x === pts[0].x && p.y === pts[0].y)) {
    pen.arc(pts[0].x * scale, pts[0].y * scale, lineWidth / 2, 0, 2 * Math.PI);
    pen.fill();
    return;
  }
  pen.moveTo(pts[0].x * scale, pts[0].y * scale);
  for (let i = 1; i < pts.length; i++) {
    const prev = pts[i - 1];
    const cur = pts[i];
    pen.quadraticCurveTo(prev.x * scale, prev.y * scale, ((prev.x + cur.x) / 2) * scale, ((prev.y + cur.y) / 2) * scale);
  }
  const last = pts[pts.length - 1];
  pen.lineTo(last.x * scale, last.y * scale);
  pen.stroke();
}

/** Clears the canvas and draws every line in the item's colour, its width growing with the page. */
export function drawPaths(
  ctx: CanvasRenderingContext2D,
  paths: readonly { points?: readonly PathPoint[] }[],
  { stroke, strokeWidth, scale }: StrokeStyle,
): void {
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  ctx.strokeStyle = stroke;
  ctx.fillStyle = stroke;
  ctx.lineWidth = Math.max(0, strokeWidth) * scale;
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  for (const path of paths) traceSmoothedPath(ctx, path?.points ?? [], scale, ctx.lineWidth);
}
