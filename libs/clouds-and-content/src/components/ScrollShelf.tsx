import { Button } from '@quillmere/ui';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from 'react';
import { isRowDrag, SHELF_DRAG_THRESHOLD_PX, shelfEdges } from '../model/shelf';

export interface ScrollShelfProps {
  id: string;
  label: string;
  /** Dragging the row with the mouse is off while arranging. */
  dragEnabled: boolean;
  children: ReactNode;
}

/** A tab over one end of the row, out of the Tab order: the keyboard scrolls the row by its tiles. */
function EdgeTab({ side, label, onClick, children }: { side: 'left' | 'right'; label: string; onClick(): void; children: ReactNode }) {
  return (
    <div
      className={`qm-pointer-events-none qm-absolute qm-inset-y-0 qm-z-10 qm-flex qm-w-12 qm-items-center ${
        side === 'left' ? 'qm-left-0 qm-justify-start qm-bg-gradient-to-r' : 'qm-right-0 qm-justify-end qm-bg-gradient-to-l'
      } qm-from-card qm-to-transparent`}
    >
      <Button
        variant="outline"
        size="icon"
        tabIndex={-1}
        aria-label={label}
        className="qm-pointer-events-auto qm-rounded-full qm-bg-background qm-shadow-md"
        onClick={onClick}
      >
        {children}
      </Button>
    </div>
  );
}

/** A row of tiles that scrolls sideways, with edge tabs and drag-to-scroll for the mouse. */
export function ScrollShelf({ id, label, dragEnabled, children }: ScrollShelfProps) {
  const rowRef = useRef<HTMLDivElement>(null);
  const [edges, setEdges] = useState({ left: false, right: false });
  const dragRef = useRef<{ startX: number; startScroll: number; dragged: boolean } | undefined>(undefined);
  const suppressClick = useRef(false);

  const measure = useCallback(() => {
    const row = rowRef.current;
    if (row) setEdges(shelfEdges(row.scrollLeft, row.clientWidth, row.scrollWidth));
  }, []);

  useEffect(() => {
    const row = rowRef.current;
    if (!row) return;
    measure();
    const resize = typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(measure);
    resize?.observe(row);
    const mutations = typeof MutationObserver === 'undefined' ? undefined : new MutationObserver(measure);
    mutations?.observe(row, { childList: true, subtree: true });
    return () => {
      resize?.disconnect();
      mutations?.disconnect();
    };
  }, [measure]);

  const scrollBy = (direction: -1 | 1) => {
    const row = rowRef.current;
    if (!row) return;
    const reduced = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
    row.scrollBy({ left: direction * row.clientWidth * 0.8, behavior: reduced ? 'auto' : 'smooth' });
  };

  const onMouseDown = (event: ReactMouseEvent) => {
    if (!dragEnabled || event.button !== 0 || !rowRef.current) return;
    dragRef.current = { startX: event.clientX, startScroll: rowRef.current.scrollLeft, dragged: false };
    const move = (moveEvent: MouseEvent) => {
      const drag = dragRef.current;
      const row = rowRef.current;
      if (!drag || !row) return;
      const distance = moveEvent.clientX - drag.startX;
      if (!drag.dragged && isRowDrag(distance)) drag.dragged = true;
      if (drag.dragged) row.scrollLeft = drag.startScroll - distance;
    };
    const up = () => {
      suppressClick.current = !!dragRef.current?.dragged;
      dragRef.current = undefined;
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
  };

  // The click that ends a drag of the row must not open the tile under the pointer.
  const onClickCapture = (event: ReactMouseEvent) => {
    if (suppressClick.current) {
      suppressClick.current = false;
      event.stopPropagation();
      event.preventDefault();
    }
  };

  return (
    <div className="qm-relative">
      {edges.left && (
        <EdgeTab side="left" label={`Scroll ${label} left`} onClick={() => scrollBy(-1)}>
          <ChevronLeft className="qm-h-5 qm-w-5" aria-hidden />
        </EdgeTab>
      )}
      <div
        id={id}
        ref={rowRef}
        data-drag-threshold={SHELF_DRAG_THRESHOLD_PX}
        className="qm-flex qm-gap-4 qm-overflow-x-auto [scrollbar-width:none] [&::-webkit-scrollbar]:qm-hidden"
        onScroll={measure}
        onMouseDown={onMouseDown}
        onClickCapture={onClickCapture}
      >
        {children}
      </div>
      {edges.right && (
        <EdgeTab side="right" label={`Scroll ${label} right`} onClick={() => scrollBy(1)}>
          <ChevronRight className="qm-h-5 qm-w-5" aria-hidden />
        </EdgeTab>
      )}
    </div>
  );
}
