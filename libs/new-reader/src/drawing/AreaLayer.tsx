import { newObjectId, type OverlayAnnotation, type Rect } from '@quillmere/data';
import { areaPaint, newAreaItem, OUTLINE_WIDTH } from './areaRules';
import { AREA_COLOURS } from './palette';
import { useDrawingSession, type DrawingSessionValue } from './session';
import { toolLayerStyle, useRegionDrag } from './toolLayer';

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
  const drag = useRegionDrag({ session, width, height, scale }, (region) => {
    const origin = { id: newObjectId(), now: new Date().toISOString(), userId, bookId, pageNumber };
    const item = newAreaItem(origin, session.areaShape, region, session.areaStyle, session.areaColour);
    session.writeExternal(item.id, item as unknown as OverlayAnnotation);
  });

  return (
    <div ref={drag.ref} data-area-page={pageNumber} style={toolLayerStyle(width, height, 'crosshair')} {...drag.handlers}>
      {drag.preview && <AreaPreview region={drag.preview} scale={scale} shape={session.areaShape} style={session.areaStyle} colour={session.areaColour} />}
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
