import type { OverlayAnnotation } from '@quillmere/data';
import { annotationsActions, useAppDispatch } from '@quillmere/state';
import { itemsInBox } from './groupRules';
import { useDrawingSession } from './session';
import { toolLayerStyle, useRegionDrag } from './toolLayer';

export interface LassoLayerProps {
  pageNumber: number;
  /** The page's size on screen, CSS pixels. */
  width: number;
  height: number;
  /** The overlay scale: annotation units to CSS pixels. */
  scale: number;
  /** The page's items the user may edit. */
  items: readonly OverlayAnnotation[];
}

/**
 * The Lasso over one page: a box dragged over the page picks the items it overlaps. Picking
 * something hands back to Select with them selected (one item alone, several together); a box
 * over nothing leaves the Lasso out.
 */
export function LassoLayer({ pageNumber, width, height, scale, items }: LassoLayerProps) {
  const session = useDrawingSession();
  const dispatch = useAppDispatch();
  const drag = useRegionDrag({ session, width, height, scale }, (box) => {
    const picked = itemsInBox(items, box);
    if (!picked.length) return;
    session.setTool('Select');
    if (picked.length === 1) dispatch(annotationsActions.setSelectedAnnotation(picked[0]!.id));
    else session.setMulti(picked.map((item) => item.id));
  });

  return (
    <div ref={drag.ref} data-lasso-page={pageNumber} style={toolLayerStyle(width, height, 'crosshair')} {...drag.handlers}>
      {drag.preview && (
        <div
          aria-hidden="true"
          data-lasso-preview=""
          style={{
            position: 'absolute',
            left: drag.preview.x * scale,
            top: drag.preview.y * scale,
            width: drag.preview.width * scale,
            height: drag.preview.height * scale,
            boxSizing: 'border-box',
            border: '1.5px dashed #0284c7',
            background: 'rgba(14, 165, 233, 0.08)',
            pointerEvents: 'none',
          }}
        />
      )}
    </div>
  );
}
