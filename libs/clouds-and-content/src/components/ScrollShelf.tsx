import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from 'react';
import { isRowDrag, SHELF_DRAG_THRESHOLD_PX, shelfEdges } from '../model/shelf';

export interface ScrollShelfProps {
  id: string;
  label: string;
  /** Dragging the row with the mouse is off while arranging. */
  dragEnabled: boolean;
  children: ReactNode;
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
        <button type="button" tabIndex={-1} aria-label={`Scroll ${label} left`} className="qm-absolute qm-left-0 qm-top-0 qm-z-10 qm-h-full" onClick={() => scrollBy(-1)}>
          ‹
        </button>
      )}
      <div
        id={id}
        ref={rowRef}
        data-drag-threshold={SHELF_DRAG_THRESHOLD_PX}
        className="qm-flex qm-gap-3 qm-overflow-x-auto [scrollbar-width:none]"
        onScroll={measure}
        onMouseDown={onMouseDown}
        onClickCapture={onClickCapture}
      >
        {children}
      </div>
      {edges.right && (
        <button type="button" tabIndex={-1} aria-label={`Scroll ${label} right`} className="qm-absolute qm-right-0 qm-top-0 qm-z-10 qm-h-full" onClick={() => scrollBy(1)}>
          ›
        </button>
      )}
    </div>
  );
}
