import type { Annotation } from '@quillmere/data';
import { KEEPS_SELECTION_ATTRIBUTE } from '../core/constants';
import { memo, useEffect, useMemo, useRef } from 'react';
import { skipNextToolbarToggle } from '../toolbars/toolbarToggleGuard';
import { knownColour } from './highlightRecord';
import { drawableRects, type AnnotationRect } from './rects';

/** The card's element; presses inside it are still on the highlight it shows. */
export const ANNOTATION_POPOVER_ID = 'annotation-popover';

export interface PDFHighlightsRendererProps {
  pageNumber: number;
  /** The page's view scale. */
  scale: number;
  visible?: boolean;
  zIndex?: number;
  annotations: readonly Annotation[];
  selectedAnnotationId?: string;
  /** The page's container: its clicks pick highlights. */
  annotationPopoverContainer: HTMLElement | null | undefined;
  height: number;
  width: number;
  /** The page's text layer, which the rectangles are measured from. */
  rootContainer: HTMLElement | null | undefined;
  /** The reader's own selection is on: the layer stays out of the web view's selection. */
  customTextSelection?: boolean;
  onSelect(id: string): void;
  onDeselect(): void;
}

interface Drawn {
  id: string;
  colour: string;
  rects: AnnotationRect[];
}

/** The page's text highlights that can be drawn, in list order. */
export function drawnHighlights(annotations: readonly Annotation[]): Drawn[] {
  const drawn: Drawn[] = [];
  for (const annotation of annotations) {
    if (annotation.type !== 'Text' || annotation.deleted) continue;
    const rects = drawableRects((annotation as { data?: unknown }).data);
    if (rects.length > 0) drawn.push({ id: annotation.id, colour: knownColour(annotation.color), rects });
  }
  return drawn;
}

/** The highlight a point (relative to the text layer) is on; of overlapping ones the one drawn last. */
export function highlightAt(drawn: readonly Drawn[], scale: number, x: number, y: number): string | undefined {
  for (let i = drawn.length - 1; i >= 0; i--) {
    const hit = drawn[i].rects.some((r) => {
      const left = r.left * scale;
      const top = r.top * scale;
      // Edges count on every side.
      return left <= x && x <= left + r.width * scale && top <= y && y <= top + r.height * scale;
    });
    if (hit) return drawn[i].id;
  }
  return undefined;
}

/**
 * A PDF page's text highlights, drawn from their stored rectangles in their colour at half
 * strength, and picked by a click on the page (the layer itself takes no pointer events, so the
 * text under it can still be selected).
 */
export const PDFHighlightsRenderer = memo(function PDFHighlightsRenderer(props: PDFHighlightsRendererProps) {
  const { scale, annotations, annotationPopoverContainer, rootContainer, visible = true } = props;
  const drawn = useMemo(() => drawnHighlights(annotations), [annotations]);
  const latest = useRef({ drawn, scale, props });
  latest.current = { drawn, scale, props };

  useEffect(() => {
    const container = annotationPopoverContainer;
    if (!container) return;
    const onClick = (event: MouseEvent) => {
      const { drawn: highlights, scale: zoom, props: p } = latest.current;
      const target = event.target as Element | null;
      if (!target?.closest?.(`#${ANNOTATION_POPOVER_ID}, [${KEEPS_SELECTION_ATTRIBUTE}]`) && p.selectedAnnotationId) p.onDeselect();
      const root = p.rootContainer;
      if (!root) return;
      // A click that ended a text selection is the selection's, not a highlight's.
      if (!(root.ownerDocument.getSelection()?.isCollapsed ?? true)) return;
      const box = root.getBoundingClientRect();
      const id = highlightAt(highlights, zoom, event.clientX - box.left, event.clientY - box.top);
      if (!id) return;
      event.preventDefault();
      // The click opens the highlight; it does not also show or hide the toolbars.
      skipNextToolbarToggle();
      p.onSelect(id);
    };
    container.addEventListener('click', onClick);
    return () => container.removeEventListener('click', onClick);
  }, [annotationPopoverContainer]);

  // The boxes are laid out once at zoom 1 and the zoom scales them as one, so a zoom redraws
  // no box: only the layer's transform changes.
  const boxes = useMemo(
    () =>
      drawn.map((highlight) =>
        highlight.rects.map((r, i) => (
          <div
            key={`${highlight.id}-${i}`}
            className="qm-pdf-highlight"
            data-annotation-id={highlight.id}
            style={{
              position: 'absolute',
              left: r.left,
              top: r.top,
              width: r.width,
              height: r.height,
              // Half strength in the colour itself: an opacity or a blend mode per box makes each
              // its own layer, which costs WebKit's painting dearly with hundreds of highlights.
              background: `${highlight.colour}80`,
            }}
          />
        )),
      ),
    [drawn],
  );
  if (!visible || !rootContainer) return null;
  return (
    <div
      className="qm-pdf-highlights"
      aria-hidden
      style={{
        position: 'absolute',
        left: 0,
        top: 0,
        width: props.width,
        height: props.height,
        overflow: 'hidden',
        pointerEvents: 'none',
        zIndex: props.zIndex,
        userSelect: props.customTextSelection ? 'none' : undefined,
        WebkitUserSelect: props.customTextSelection ? 'none' : undefined,
      }}
    >
      <div style={{ position: 'absolute', left: 0, top: 0, width: 0, height: 0, transform: `scale(${scale})`, transformOrigin: '0 0' }}>{boxes}</div>
    </div>
  );
});

