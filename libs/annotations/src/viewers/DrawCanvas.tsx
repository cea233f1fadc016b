import { useEffect, useRef, useState } from 'react';
import { drawPaths, type PathPoint } from './drawPaths';

/** How long a frame's size must hold still before the canvas takes it. */
export const CANVAS_RESIZE_DELAY_MS = 200;

export interface DrawCanvasProps {
  width: number;
  height: number;
  scale: number;
  stroke: string;
  strokeWidth: number;
  paths: readonly { points?: readonly PathPoint[] }[];
}

/**
 * The lines of a drawing on a canvas the size of its frame. While the frame is being resized the
 * canvas keeps its old size (stretched by its box) and takes the new one once the size is still.
 */
export function DrawCanvas({ width, height, scale, stroke, strokeWidth, paths }: DrawCanvasProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState({ width, height });

  useEffect(() => {
    if (size.width === width && size.height === height) return;
    const timer = setTimeout(() => setSize({ width, height }), CANVAS_RESIZE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [width, height, size.width, size.height]);

  const ratio = typeof window === 'undefined' ? 1 : window.devicePixelRatio || 1;
  const pixelWidth = Math.max(1, Math.round(size.width * ratio));
  const pixelHeight = Math.max(1, Math.round(size.height * ratio));

  useEffect(() => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, pixelWidth, pixelHeight);
    ctx.scale(ratio, ratio);
    drawPaths(ctx, paths, { stroke, strokeWidth, scale });
  }, [paths, stroke, strokeWidth, scale, pixelWidth, pixelHeight, ratio]);

  return (
    <canvas
      ref={canvas}
      width={pixelWidth}
      height={pixelHeight}
      style={{ display: 'block', width: '100%', height: '100%', pointerEvents: 'none' }}
    />
  );
}
