import { memo, useEffect, useRef, useState, type CSSProperties, type TouchEvent as ReactTouchEvent } from 'react';
import { Rnd, type RndResizeCallback } from 'react-rnd';
import type { OverlayAnnotation } from '@quillmere/data';
import { cleanRect, framePadding, grabRect, isPadded, minSizeOf } from './geometry';
import { rectAfterDrag, rectAfterResize, sameRect, textBoxHeight, type FrameBox } from './frameGeometry';
import { useMediaRatio } from './useMediaRatio';
import { AnnotationViewer } from './viewers/AnnotationViewer';

/** Stacking of frames in the item layer: items marked as lying below the page's content go under. */
export const FRAME_Z_BELOW = 125;
export const FRAME_Z = 135;

export interface AnnotationRNDComponentProps {
  annotation: OverlayAnnotation;
  /** Selected, and the stage is editable. */
  selected: boolean;
  /** The stage is editable and the user may edit this item. */
  editable: boolean;
  scale: number;
  onSelect: (annotation: OverlayAnnotation, element: HTMLElement) => void;
  onChange: (annotation: OverlayAnnotation) => void;
}

const HANDLE = 10;
const cornerHandle: CSSProperties = {
  width: HANDLE,
  height: HANDLE,
  borderRadius: '50%',
  background: '#ffffff',
  border: '1px solid #d1d5db',
  boxSizing: 'border-box',
};
const corner = (x: 'left' | 'right', y: 'top' | 'bottom'): CSSProperties => ({ ...cornerHandle, [x]: -HANDLE / 2, [y]: -HANDLE / 2 });
const edge = (side: 'top' | 'bottom' | 'left' | 'right'): CSSProperties =>
  side === 'top' || side === 'bottom'
    ? { height: 0, [side]: 0, left: HANDLE, right: HANDLE, width: 'auto', borderTop: '1px dashed #9ca3af' }
    : { width: 0, [side]: 0, top: HANDLE, bottom: HANDLE, height: 'auto', borderLeft: '1px dashed #9ca3af' };
const BOX_HANDLES = {
  topLeft: corner('left', 'top'),
  topRight: corner('right', 'top'),
  bottomLeft: corner('left', 'bottom'),
  bottomRight: corner('right', 'bottom'),
  top: edge('top'),
  bottom: edge('bottom'),
  left: edge('left'),
  right: edge('right'),
};
// A text box is widened by a full-height grip on each side, with a small white grip in its middle.
const textGrip = (side: 'left' | 'right'): CSSProperties => ({ width: 24, [side]: -12, top: 0, height: '100%', cursor: 'ew-resize' });
const TEXT_HANDLES = { left: textGrip('left'), right: textGrip('right') };
const gripMark = (
  <span
    aria-hidden
    style={{ position: 'absolute', left: 7, top: '50%', width: 10, height: 24, marginTop: -12, borderRadius: 4, background: '#ffffff', border: '1px solid #d1d5db', boxSizing: 'border-box' }}
  />
);
const TEXT_HANDLE_MARKS = { left: gripMark, right: gripMark };

const ALL_EDGES = { top: true, right: true, bottom: true, left: true, topRight: true, bottomRight: true, bottomLeft: true, topLeft: true };
const SIDES_ONLY = { top: false, right: true, bottom: false, left: true, topRight: false, bottomRight: false, bottomLeft: false, topLeft: false };

/**
 * The height a text box's content needs at a frame width, with its height released, in layout
 * units (a scale transform does not change them).
 */
function measureText(frame: HTMLElement, width: number): number | undefined {
  const content = frame.querySelector<HTMLElement>('[data-text-box-content]');
  if (!content) return undefined;
  const { width: oldWidth, height: oldHeight } = content.style;
  content.style.width = `${width}px`;
  content.style.height = 'auto';
  const height = content.scrollHeight;
  content.style.width = oldWidth;
  content.style.height = oldHeight;
  return height;
}

/**
 * One page item in its frame: drawn by its viewer, moved and resized while it is editable. Drawn
 * again only when its own props change, so that a stroke added to a page of many drawings does
 * not rebuild every other frame.
 */
export const AnnotationRNDComponent = memo(function AnnotationRNDComponent({ annotation, selected, editable, scale, onSelect, onChange }: AnnotationRNDComponentProps) {
  const { type, data } = annotation;
  const rect = cleanRect(data?.rect);
  const grab = grabRect(type, rect, data);
  const frame: FrameBox = { x: grab.x * scale, y: grab.y * scale, width: Math.max(1, grab.width * scale), height: Math.max(1, grab.height * scale) };
  const padded = isPadded(type, rect, data);
  const padding = framePadding(type, rect, data);
  const min = minSizeOf(type, data);
  const isText = type === 'OverlayText';
  const clipRatio = useMediaRatio(type === 'Media' && data?.variant !== 'Icon' ? { url: String(data?.url ?? ''), variant: 'Embedded' } : undefined);
  const [box, setBox] = useState<FrameBox | null>(null);
  const shown = box ?? frame;
  const rnd = useRef<Rnd>(null);

  // Dragging a handle by touch must not scroll the page.
  useEffect(() => {
    const element = rnd.current?.resizableElement.current;
    if (!element || !editable) return;
    const prevent = (event: TouchEvent) => event.preventDefault();
    element.addEventListener('touchstart', prevent, { passive: false });
    element.addEventListener('touchmove', prevent, { passive: false });
    return () => {
      element.removeEventListener('touchstart', prevent);
      element.removeEventListener('touchmove', prevent);
    };
  }, [editable]);

  const change = (next: typeof rect) => {
    if (!sameRect(next, rect)) onChange({ ...annotation, data: { ...data, rect: next } } as OverlayAnnotation);
  };

  const textHeight = (element: HTMLElement, width: number, height: number) => {
    const scaled = !!data?.scaleWithPage;
    const content = measureText(element, scaled ? width / scale : width);
    if (content === undefined) return height;
    return textBoxHeight(min.height * scale, scaled ? content : content / scale, scale, height) ?? height;
  };

  const onResize: RndResizeCallback = (_event, _direction, element, _delta, position) => {
    const width = element.offsetWidth;
    let height = element.offsetHeight;
    if (isText) {
      const next = textHeight(element, width, height);
      if (next !== height) {
        height = next;
        rnd.current?.updateSize({ width, height });
      }
    }
    setBox({ x: position.x, y: position.y, width, height });
  };

  const pressed = (element: EventTarget | null) => {
    if (editable && element instanceof HTMLElement) onSelect(annotation, element);
  };

  const canResize = editable && selected && !padded;
  const outlined = selected && editable && (isText || padded);
  const lockAspectRatio = type === 'Media' ? (data?.variant === 'Icon' ? true : (clipRatio ?? false)) : false;

  return (
    <Rnd
      ref={rnd}
      data-annotation-id={annotation.id}
      size={{ width: shown.width, height: shown.height }}
      position={{ x: shown.x, y: shown.y }}
      bounds="parent"
      disableDragging={!editable}
      enableResizing={canResize ? (isText ? SIDES_ONLY : ALL_EDGES) : false}
      resizeHandleStyles={canResize ? (isText ? TEXT_HANDLES : BOX_HANDLES) : undefined}
      resizeHandleComponent={canResize && isText ? TEXT_HANDLE_MARKS : undefined}
      minWidth={min.width * scale}
      minHeight={min.height * scale}
      lockAspectRatio={lockAspectRatio}
      onMouseDown={(event: MouseEvent) => pressed(event.currentTarget)}
      onTouchStart={(event: ReactTouchEvent) => pressed(event.currentTarget)}
      onDrag={(_event, d) => setBox({ ...shown, x: d.x, y: d.y })}
      onDragStop={(_event, d) => {
        change(rectAfterDrag({ x: d.x, y: d.y }, { left: padding.left * scale, top: padding.top * scale }, scale, rect));
        setBox(null);
      }}
      onResize={onResize}
      onResizeStop={(_event, _direction, element, _delta, position) => {
        const height = isText ? textHeight(element, element.offsetWidth, element.offsetHeight) : element.offsetHeight;
        change(rectAfterResize({ x: position.x, y: position.y, width: element.offsetWidth, height }, scale));
        setBox(null);
      }}
      style={{
        zIndex: !editable && data?.belowContent ? FRAME_Z_BELOW : FRAME_Z,
        pointerEvents: editable ? 'auto' : 'none',
        outline: outlined ? '1px dashed #9ca3af' : undefined,
      }}
    >
      <div
        style={{
          position: 'absolute',
          left: padding.left * scale,
          top: padding.top * scale,
          width: padded ? rect.width * scale : '100%',
          height: padded ? rect.height * scale : '100%',
        }}
      >
        <AnnotationViewer
          annotation={annotation}
          width={padded ? rect.width * scale : shown.width}
          height={padded ? rect.height * scale : shown.height}
          scale={scale}
          selected={selected}
          editing={editable}
          dragging={box !== null}
        />
      </div>
    </Rnd>
  );
});
