import { useCallback, useEffect, useMemo } from 'react';
import { AnnotationStage, type AnnotationsContextValue } from '@quillmere/annotations';
import type { OverlayAnnotation } from '@quillmere/data';
import { bufferedUpdate } from './bufferedUpdate';
import { useCUDChangeManager } from './useCUDChangeManager';

/** Points to CSS pixels at zoom 1. */
const POINTS_TO_PIXELS = 96 / 72;

/** Item units (points) to on-screen pixels on a page at a view scale (1 when unset). */
export const overlayScaleOf = (scale: number | undefined): number => (scale || 1) * POINTS_TO_PIXELS;

type Answer = void | Promise<unknown>;

export interface ShapesRendererProps {
  pageNumber: number;
  /** The page's size on screen. */
  width: number;
  height: number;
  /** The page's view scale (1 when unset). */
  scale: number | undefined;
  /** The page's items to show, filter and unsaved changes already applied. */
  annotations: readonly OverlayAnnotation[];
  selectedAnnotation: string | undefined;
  onSelectedAnnotationChange: (id: string | null) => void;
  canEditAnnotation: (annotation: OverlayAnnotation) => boolean;
  /** The Select tool of drawing mode is out on this page. */
  currentlyDrawing: boolean;
  bookId: string;
  handleAdd: (annotation: OverlayAnnotation) => Answer;
  handleUpdate: (annotation: OverlayAnnotation) => Answer;
  handleDelete: (id: string) => Answer;
  onSaveError?: (error: unknown, id: string) => void;
  mediaContent?: AnnotationsContextValue;
  zIndex?: number;
}

const idOf = (annotation: OverlayAnnotation) => annotation.id;

/**
 * A page's items over the page, through a change buffer: a move or resize shows at once, is saved
 * straight away, and is not undone by a store echo or a poll while its save is under way. Whatever
 * is still waiting is saved when the page stops being editable and when the layer goes away.
 */
export function ShapesRenderer({
  pageNumber,
  width,
  height,
  scale,
  annotations,
  selectedAnnotation,
  onSelectedAnnotationChange,
  canEditAnnotation,
  currentlyDrawing,
  bookId,
  handleAdd,
  handleUpdate,
  handleDelete,
  onSaveError,
  mediaContent,
  zIndex,
}: ShapesRendererProps) {
  const buffer = useCUDChangeManager<OverlayAnnotation>({
    getObjectId: idOf,
    onCreate: handleAdd,
    onUpdate: handleUpdate,
    onDelete: handleDelete,
    onSaveError,
    state: annotations,
  });
  const { saveChanges, handleUpdate: bufferUpdate, localState } = buffer;

  const onAnnotationChange = useCallback(
    (annotation: OverlayAnnotation) => {
      bufferUpdate(bufferedUpdate(annotation, pageNumber, bookId));
      saveChanges();
    },
    [bufferUpdate, pageNumber, bookId, saveChanges],
  );

  // Nothing stays unsaved once the page is no longer being edited, nor when it leaves the screen.
  useEffect(() => {
    if (!currentlyDrawing) saveChanges();
  }, [currentlyDrawing, saveChanges]);
  useEffect(() => saveChanges, [saveChanges]);

  const state = useMemo(() => ({ annotations: localState }), [localState]);
  const overlayScale = overlayScaleOf(scale);
  return (
    <div data-item-layer={pageNumber} style={{ position: 'absolute', inset: 0, zIndex, pointerEvents: 'none' }}>
      <AnnotationStage
        state={state}
        containerWidth={width}
        containerHeight={height}
        scale={overlayScale}
        editable={currentlyDrawing}
        selectedAnnotation={selectedAnnotation}
        onSelectedAnnotationChange={onSelectedAnnotationChange}
        onAnnotationChange={onAnnotationChange}
        canEditAnnotation={canEditAnnotation}
        mediaContent={mediaContent}
      />
    </div>
  );
}
