import { traceSmoothedPath } from '@quillmere/annotations';
import { useEffect, useMemo, useRef } from 'react';
import { backingScale, eraserCursor } from './inputRules';
import { PenInput } from './penInput';
import { useDrawingSession } from './session';
import { eraserReach } from './strokeGeometry';
import { toolLayerHandlers, toolLayerStyle } from './toolLayer';

export interface PenLayerProps {
  pageNumber: number;
  /** The page's size on screen, CSS pixels. */
  width: number;
  height: number;
  /** The overlay scale: annotation units to CSS pixels. */
  scale: number;
  /** The element that scrolls the pages, for finger scrolling. */
  scrollContainer: HTMLElement | null | undefined;
}

/**
 * Takes pen, mouse and touch input over one page while the pen or the eraser is out, and draws the
 * stroke in progress on a canvas of its own until the page's drawing shows it.
 */
export function PenLayer({ pageNumber, width, height, scale, scrollContainer }: PenLayerProps) {
  const session = useDrawingSession();
  const layerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const latest = useRef({ session, pageNumber, width, height, scale, scrollContainer });
  latest.current = { session, pageNumber, width, height, scale, scrollContainer };
  const frame = useRef<number>(undefined);
  const backing = backingScale(window.devicePixelRatio, width, height);

  const input = useMemo(() => {
    const paint = () => {
      frame.current = undefined;
      const canvas = canvasRef.current;
      const context = canvas?.getContext('2d');
      if (!canvas || !context) return;
      const { strokes, lingering } = input.liveStrokes();
      const { scale: overlay } = latest.current;
      const ratio = canvas.width / Math.max(1, latest.current.width);
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, canvas.width, canvas.height);
      context.setTransform(ratio * overlay, 0, 0, ratio * overlay, 0, 0);
      context.lineCap = 'round';
      context.lineJoin = 'round';
      for (const stroke of strokes) {
        context.strokeStyle = stroke.colour;
        context.fillStyle = stroke.colour;
        context.lineWidth = stroke.width;
        // A single point comes out as a dot of the line's width.
        traceSmoothedPath(context, stroke.points, 1, stroke.width);
      }
      // Strokes fade off the live canvas on their own once the page has them.
      if (lingering) repaint();
    };
    const repaint = () => {
      if (frame.current === undefined) frame.current = requestAnimationFrame(paint);
    };
    const input: PenInput = new PenInput({
      session: () => latest.current.session,
      page: () => latest.current,
      measure: () => layerRef.current?.getBoundingClientRect(),
      scrollBy: (dx, dy) => latest.current.scrollContainer?.scrollBy(dx, dy),
      capture: (pointerId) => layerRef.current?.setPointerCapture(pointerId),
      repaint,
      requestFrame: (run) => requestAnimationFrame(run),
      cancelFrame: (handle) => cancelAnimationFrame(handle as number),
    });
    return input;
  }, []);

  useEffect(
    () => () => {
      input.dispose();
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    },
    [input],
  );

  // Touch moves on the layer must not scroll or select: the layer scrolls by itself. A listener
  // that is not passive is needed for that; React's are.
  useEffect(() => {
    const layer = layerRef.current;
    if (!layer) return;
    const stop = (event: TouchEvent) => {
      if (event.cancelable) event.preventDefault();
    };
    layer.addEventListener('touchmove', stop, { passive: false });
    return () => layer.removeEventListener('touchmove', stop);
  }, []);

  const cursor = session.tool === 'Eraser' ? eraserCursor(eraserReach(session.width)) : 'crosshair';

  return (
    <div ref={layerRef} data-pen-page={pageNumber} style={toolLayerStyle(width, height, cursor)} {...toolLayerHandlers(input)}>
      <canvas
        ref={canvasRef}
        aria-hidden="true"
        width={Math.max(1, Math.round(width * backing))}
        height={Math.max(1, Math.round(height * backing))}
        style={{ width, height, display: 'block', pointerEvents: 'none' }}
      />
    </div>
  );
}
