import { Component, useCallback, useRef, type ReactNode } from 'react';
import { OverlayAnnotationTypes, type OverlayAnnotation } from '@quillmere/data';
import { AnnotationRNDComponent } from './AnnotationRNDComponent';
import { AnnotationsContext, type AnnotationsContextValue } from './AnnotationsContext';

export interface AnnotationStageProps {
  state: { annotations: readonly { id: string; type: string }[] };
  /** The page's size on screen. */
  containerWidth: number;
  containerHeight: number;
  /** The overlay scale: the page's zoom times 96 / 72. */
  scale: number;
  /** The Select tool of drawing mode is out on this page. */
  editable: boolean;
  selectedAnnotation?: string | null;
  onSelectedAnnotationChange: (id: string | null) => void;
  onAnnotationChange: (annotation: OverlayAnnotation) => void;
  canEditAnnotation: (annotation: OverlayAnnotation) => boolean;
  mediaContent?: AnnotationsContextValue;
}

const ITEM_TYPES: ReadonlySet<string> = new Set(OverlayAnnotationTypes);

/** Keeps one item that fails to draw from taking the page's other items with it. */
class FrameBoundary extends Component<{ id: string; children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: unknown) {
    console.error(`Page item ${this.props.id} could not be drawn:`, error);
  }

  override render() {
    return this.state.failed ? null : this.props.children;
  }
}

const NO_CONTENT: AnnotationsContextValue = { mediaContent: [], tagsContent: [] };

/** A page's items laid over the page, one frame each; text highlights are drawn elsewhere. */
export function AnnotationStage({
  state,
  containerWidth,
  containerHeight,
  scale,
  editable,
  selectedAnnotation,
  onSelectedAnnotationChange,
  onAnnotationChange,
  canEditAnnotation,
  mediaContent = NO_CONTENT,
}: AnnotationStageProps) {
  const items = state.annotations.filter((a): a is OverlayAnnotation => ITEM_TYPES.has(a.type) && !!(a as OverlayAnnotation).data);
  // One function for every render, so that the items' frames (memoised) are not drawn again for it.
  const latest = useRef({ editable, selectedAnnotation, canEditAnnotation, onSelectedAnnotationChange });
  latest.current = { editable, selectedAnnotation, canEditAnnotation, onSelectedAnnotationChange };
  const select = useCallback((annotation: OverlayAnnotation) => {
    const now = latest.current;
    if (now.editable && annotation.id !== now.selectedAnnotation && now.canEditAnnotation(annotation)) now.onSelectedAnnotationChange(annotation.id);
  }, []);
  return (
    <AnnotationsContext.Provider value={mediaContent}>
      <div data-annotation-stage style={{ position: 'absolute', left: 0, top: 0, width: containerWidth, height: containerHeight, pointerEvents: 'none' }}>
        {items.map((annotation) => {
          const mayEdit = editable && canEditAnnotation(annotation);
          return (
            <FrameBoundary key={annotation.id} id={annotation.id}>
              <AnnotationRNDComponent
                annotation={annotation}
                selected={editable && selectedAnnotation === annotation.id}
                editable={mayEdit}
                scale={scale}
                onSelect={select}
                onChange={onAnnotationChange}
              />
            </FrameBoundary>
          );
        })}
      </div>
    </AnnotationsContext.Provider>
  );
}
