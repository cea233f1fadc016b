import type { CircleAnnotation, ImageAnnotation, PathAnnotation, RectangleAnnotation } from '@quillmere/data';
import { DrawCanvas } from './DrawCanvas';
import { ScaleWithPageContainer } from './ScaleWithPageContainer';

/** What every viewer is given: the frame's size on screen and the overlay scale. */
export interface ViewerSize {
  width: number;
  height: number;
  scale: number;
}

const strokeOf = (width: unknown) => (typeof width === 'number' && width > 0 ? width : 0);

/** An ellipse filling the item, outlined and filled in the item's colours. */
export function CircleViewer({ data, width, height, scale }: ViewerSize & { data: CircleAnnotation['data'] }) {
  return (
    <ScaleWithPageContainer width={width} height={height} scale={scale} scaleWithPage={data.scaleWithPage}>
      {(w, h) => (
        <div
          style={{
            width: w,
            height: h,
            boxSizing: 'border-box',
            borderRadius: '50%',
            border: `${strokeOf(data.strokeWidth)}px solid ${data.stroke ?? 'transparent'}`,
            background: data.fill,
          }}
        />
      )}
    </ScaleWithPageContainer>
  );
}

/** A rectangle of the item's size; its outline lies inside the item, so it is never cut off. */
export function RectangleViewer({ data, width, height, scale }: ViewerSize & { data: RectangleAnnotation['data'] }) {
  const sw = strokeOf(data.strokeWidth);
  return (
    <ScaleWithPageContainer width={width} height={height} scale={scale} scaleWithPage={data.scaleWithPage}>
      {(w, h) => (
        <svg width={w} height={h} style={{ display: 'block', overflow: 'visible' }} aria-hidden>
          <rect
            x={sw / 2}
            y={sw / 2}
            width={Math.max(0, w - sw)}
            height={Math.max(0, h - sw)}
            fill={data.fill}
            stroke={sw > 0 ? data.stroke : 'none'}
            strokeWidth={sw}
          />
        </svg>
      )}
    </ScaleWithPageContainer>
  );
}

/** A picture filling the item's card, named for assistive technology by its description. */
export function ImageViewer({ data }: { data: ImageAnnotation['data'] }) {
  const name = data.description?.trim() || 'Image';
  const url = typeof data.url === 'string' ? data.url.trim() : '';
  return (
    <div
      role="img"
      aria-label={name}
      className="qm-h-full qm-w-full qm-overflow-hidden qm-rounded-md qm-border qm-border-border qm-bg-card qm-shadow-sm"
      style={
        url
          ? { backgroundImage: `url(${JSON.stringify(url)})`, backgroundPosition: 'center', backgroundRepeat: 'no-repeat', backgroundSize: '100% auto' }
          : undefined
      }
    />
  );
}

/** A drawing: its lines on a canvas the size of the frame. */
export function PathViewer({ data, width, height, scale }: ViewerSize & { data: PathAnnotation['data'] }) {
  return (
    <DrawCanvas
      width={width}
      height={height}
      scale={scale}
      stroke={data.stroke}
      strokeWidth={strokeOf(data.strokeWidth)}
      paths={Array.isArray(data.paths) ? data.paths : []}
    />
  );
}
