import { forwardRef } from 'react';
import { MARKER_BAR_WIDTH, MARKER_COLOR, MARKER_SIZE } from './CustomSelection';

/**
 * A selection handle: a disc hanging below the selected line, with a bar up the line's height so
 * it shows which end it holds. Placed by the custom selection (left and top are the line's bottom
 * corner); the line's height arrives as `--qm-marker-bar`.
 */
export const Marker = forwardRef<HTMLDivElement, { which: 'start' | 'end' }>(function Marker({ which }, ref) {
  return (
    <div
      ref={ref}
      className="qm-selection-marker"
      data-marker={which}
      aria-hidden
      style={{ position: 'absolute', width: 0, height: 0, zIndex: 999, display: 'none', touchAction: 'none' }}
    >
      <div
        style={{
          position: 'absolute',
          left: -MARKER_BAR_WIDTH / 2,
          bottom: -(MARKER_SIZE / 2 - 2),
          width: MARKER_BAR_WIDTH,
          height: `calc(var(--qm-marker-bar, 16px) + ${MARKER_SIZE / 2 - 2}px)`,
          background: MARKER_COLOR,
          pointerEvents: 'none',
        }}
      />
      <div
        className="qm-selection-marker-disc"
        style={{
          position: 'absolute',
          left: -MARKER_SIZE / 2,
          top: 0,
          width: MARKER_SIZE,
          height: MARKER_SIZE,
          borderRadius: '50%',
          background: MARKER_COLOR,
          touchAction: 'none',
          cursor: 'grab',
        }}
      />
    </div>
  );
});
