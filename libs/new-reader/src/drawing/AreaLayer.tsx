import { newObjectId, type OverlayAnnotation, type Rect } from '@quillmere/data';
import { useEffect, useMemo, useRef, useState } from 'react';
import { AreaInput } from './areaInput';
import { areaPaint, newAreaItem, OUTLINE_WIDTH } from './areaRules';
import { AREA_COLOURS } from './palette';
import { useDrawingSession, type DrawingSessionValue } from './session';
import { toolLayerHandlers, toolLayerStyle } from './toolLayer';

export interface AreaLayerProps {
  pageNumber: number;
  /** The page's size on screen, CSS pixels. */
  width: number;
  height: number;
  /** The overlay scale: annotation units to CSS pixels. */
  scale: number;
  userId: string;
  bookId: string;
}

const outlineShade = (colour: string) => AREA_COLOURS.find((entry) => entry.value.toLowerCase() === colour.toLowerCase())?.outline ?? colour;

/**
 * The Area highlight tool over one page: a drag marks a region, previewed as it will look, and on
 * release becomes a rectangle or ellipse highlight under the page's text, as one undo step.
 */
export function AreaLayer({ pageNumber, width, height, scale, userId, bookId }: AreaLayerProps) {
  const session = useDrawingSession() as unknown as DrawingSessionValue<OverlayAnnotation>;
  const layerRef = useRef<HTMLDivElement>(null);
  const [preview, setPreview] = useState<Rect>();
  const latest = useRef({ session, pageNumber, width, height, scale, userId, bookId });
  latest.current = { session, pageNumber, width, height, scale, userId, bookId };

  const input = useMemo(
    () =>
      new AreaInput({
        session: () => latest.current.session,
        page: () => latest.current,
        measure: () => layerRef.current?.getBoundingClientRect(),
        capture: (pointerId) => layerRef.current?.setPointerCapture(pointerId),
        release: (pointerId) => layerRef.current?.releasePointerCapture(pointerId),
        preview: setPreview,
        place: (region) => {
          const { session: live, pageNumber: page, userId: user, bookId: book } = latest.current;
          const origin = { id: newObjectId(), now: new Date().toISOString(), userId: user, bookId: book, pageNumber: page };
          const item = newAreaItem(origin, live.areaShape, region, live.areaStyle, live.areaColour);
          live.writeExternal(item.id, item as unknown as OverlayAnnotation);
        },
      }),
    [],
  );

  // One finger on the layer drags a region instead of scrolling the page; two are the reader's
  // pinch. A listener that is not passive is needed for that; React's are.
  useEffect(() => {
    const layer = layerRef.current;
    if (!layer) return;
    const stop = (event: TouchEvent) => {
      if (event.cancelable && event.touches.length < 2) event.preventDefault();
    };
    layer.addEventListener('touchmove', stop, { passive: false });
    return () => layer.removeEventListener('touchmove', stop);
  }, []);

  return (
    <div ref={layerRef} data-area-page={pageNumber} style={toolLayerStyle(width, height, 'crosshair')} {...toolLayerHandlers(input)}>
      {preview && <AreaPreview region={preview} scale={scale} shape={session.areaShape} style={session.areaStyle} colour={session.areaColour} />}
    </div>
  );
}

function AreaPreview({ region, scale, shape, style, colour }: { region: Rect; scale: number; shape: string; style: 'filled' | 'outline'; colour: string }) {
  const paint = areaPaint(style, colour);
  const shade = outlineShade(colour);
  const filled = style === 'filled';
  return (
    <div
      aria-hidden="true"
      data-area-preview=""
      style={{
        position: 'absolute',
        left: region.x * scale,
        top: region.y * scale,
        width: region.width * scale,
        height: region.height * scale,
        boxSizing: 'border-box',
        background: filled ? paint.fill : 'transparent',
        border: filled ? `1px dashed ${shade}` : `${(OUTLINE_WIDTH / 2) * scale}px solid ${shade}`,
        borderRadius: shape === 'Circle' ? '50%' : 0,
        mixBlendMode: 'multiply',
        pointerEvents: 'none',
      }}
    />
  );
}
