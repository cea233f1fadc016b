import type { OverlayAnnotation } from '@quillmere/data';
import { HTMLAnnotationViewer } from './HTMLAnnotationViewer';
import { MediaViewer } from './MediaViewer';
import { OverlayTextViewer } from './OverlayTextViewer';
import { CircleViewer, ImageViewer, PathViewer, RectangleViewer } from './ShapeViewers';

export interface AnnotationViewerProps {
  annotation: OverlayAnnotation;
  /** The frame's size on screen. */
  width: number;
  height: number;
  scale: number;
  selected?: boolean;
  editing?: boolean;
  dragging?: boolean;
}

/** Draws one page item with the viewer of its type; an unknown type or an item without data draws nothing. */
export function AnnotationViewer({ annotation, width, height, scale, selected, editing }: AnnotationViewerProps) {
  const size = { width, height, scale };
  if (!annotation.data || typeof annotation.data !== 'object') return null;
  switch (annotation.type) {
    case 'Image':
      return <ImageViewer data={annotation.data} />;
    case 'Circle':
      return <CircleViewer data={annotation.data} {...size} />;
    case 'Rectangle':
      return <RectangleViewer data={annotation.data} {...size} />;
    case 'OverlayText':
      return <OverlayTextViewer data={annotation.data} {...size} />;
    case 'Path':
      return <PathViewer data={annotation.data} {...size} />;
    case 'Media':
      return <MediaViewer data={annotation.data} width={width} height={height} editing={editing} />;
    case 'HTML':
      return <HTMLAnnotationViewer data={annotation.data} {...size} selected={selected} editing={editing} />;
    default:
      return null;
  }
}
