import { Button } from '@quillmere/ui';
import { X } from 'lucide-react';
import { useEffect, useState, type ReactNode, type RefObject } from 'react';

/** The toolbar sits this far in from the column's right edge... */
export const CONTROLS_INSET = 12;
/** ...or this far clear of the column's scroll bar. */
const CLEAR_OF_SCROLLBAR = 8;

/** How far the toolbar stands from the right edge: clear of the scroller's scroll bar, if it takes room. */
export function useControlsRight(scrollRef: RefObject<HTMLElement | null>): number {
  const [right, setRight] = useState(CONTROLS_INSET);
  useEffect(() => {
    const scroller = scrollRef.current;
    if (!scroller) return;
    const measure = () => {
      const bar = scroller.offsetWidth - scroller.clientWidth;
      // An overlay scroll bar measures 0 and still lies over the edge.
      setRight((bar > 0 ? bar : CONTROLS_INSET) + CLEAR_OF_SCROLLBAR);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    return () => observer.disconnect();
  }, [scrollRef]);
  return right;
}

/**
 * A column's toolbar, always at hand even while the reader's bars are hidden: read aloud,
 * Translate, Grammar, display settings, extra buttons and close.
 */
export function ReaderControls({
  children,
  buttons,
  closeLabel,
  onClose,
  right = CONTROLS_INSET,
}: {
  children: ReactNode;
  buttons?: ReactNode;
  closeLabel?: string;
  onClose?: () => void;
  right?: number;
}) {
  return (
    <div
      role="toolbar"
      aria-label="Immersive Reader tools"
      data-tour="readerView.toolbar"
      className="qm-rv-bar qm-absolute qm-top-3 qm-z-20 qm-flex qm-items-center qm-gap-0.5 qm-rounded-full qm-px-1.5 qm-py-1"
      style={{ right }}
      onClick={(event) => event.stopPropagation()}
    >
      {children}
      {buttons}
      {onClose && (
        <Button type="button" variant="ghost" size="icon" aria-label={closeLabel} title={closeLabel} onClick={onClose} data-tour="readerView.close">
          <X aria-hidden />
        </Button>
      )}
    </div>
  );
}
