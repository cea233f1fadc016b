import { createPortal } from 'react-dom';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import {
  $getNodeTriplet,
  $getTableColumnIndexFromTableCellNode,
  $isTableCellNode,
  $isTableRowNode,
} from '@lexical/table';
import { calculateZoomLevel } from '@lexical/utils';
import { $getNearestNodeFromDOMNode, type LexicalEditor } from 'lexical';
import { useEffect, useRef, useState } from 'react';

/** The drag zone along a cell's right and bottom edges: this far either side of the edge. */
const EDGE_ZONE_PX = 8;
export const MIN_COLUMN_WIDTH = 92;
export const MIN_ROW_HEIGHT = 33;
const GUIDE_PX = 3;

interface Grip {
  cell: HTMLElement;
  direction: 'column' | 'row';
}

interface Drag extends Grip {
  start: number;
}

/**
 * A row's height or a column's width after a drag of `delta` screen pixels at page zoom `zoom`:
 * the movement is taken in the editor's own pixels, and the size never goes below `min`.
 */
export function resizedLength(current: number, delta: number, zoom: number, min: number): number {
  return Math.max(min, Math.round(current + delta / (zoom > 0 ? zoom : 1)));
}

function gripAt(event: PointerEvent, root: HTMLElement): Grip | null {
  if (!(event.target instanceof Element)) return null;
  const cell = event.target.closest('td, th');
  if (!(cell instanceof HTMLElement) || !root.contains(cell)) return null;
  const box = cell.getBoundingClientRect();
  if (Math.abs(event.clientX - box.right) <= EDGE_ZONE_PX) return { cell, direction: 'column' };
  if (Math.abs(event.clientY - box.bottom) <= EDGE_ZONE_PX) return { cell, direction: 'row' };
  return null;
}

/** Applies a drag of `delta` screen pixels to the column or row of the cell it started on. */
function resize(editor: LexicalEditor, drag: Drag, delta: number): void {
  const zoom = calculateZoomLevel(drag.cell);
  editor.update(() => {
    const cell = $getNearestNodeFromDOMNode(drag.cell);
    if (!$isTableCellNode(cell)) throw new Error('TableCellResizer: Table cell node not found.');
    const [, row, table] = $getNodeTriplet(cell);
    const tableElement = editor.getElementByKey(table.getKey());
    if (!tableElement) throw new Error('TableCellResizer: Table element not found.');
    if (drag.direction === 'row') {
      if (!$isTableRowNode(row)) return;
      // A row without a height of its own is as high as its lowest cell.
      const rowElement = drag.cell.parentElement;
      const cellHeights = rowElement ? Array.from(rowElement.children, (child) => child.getBoundingClientRect().height / zoom) : [];
      const current = row.getHeight() ?? (cellHeights.length > 0 ? Math.min(...cellHeights) : MIN_ROW_HEIGHT);
      row.setHeight(resizedLength(current, delta, zoom, MIN_ROW_HEIGHT));
      return;
    }
    const column = $getTableColumnIndexFromTableCellNode(cell) + cell.getColSpan() - 1;
    // Without stored widths the columns keep the widths they are shown with.
    const firstRow = (tableElement.querySelector('tr') as HTMLTableRowElement | null)?.cells ?? [];
    const widths = [...(table.getColWidths() ?? Array.from(firstRow, (c) => Math.round(c.getBoundingClientRect().width / zoom)))];
    if (column >= widths.length) return;
    widths[column] = resizedLength(widths[column], delta, zoom, MIN_COLUMN_WIDTH);
    table.setColWidths(widths);
  });
}

interface Mark {
  top: number;
  left: number;
  width: number;
  height: number;
  /** The guide line across the table while dragging, else the hovered edge. */
  guide: boolean;
}

/**
 * Dragging a cell's right or bottom edge resizes its column or row; a guide line across the
 * table shows where the edge will go. A touch press on an edge starts the drag at once.
 */
export function TableCellResizerPlugin({ anchor }: { anchor: HTMLElement | null }) {
  const [editor] = useLexicalComposerContext();
  const [mark, setMark] = useState<Mark | null>(null);
  const drag = useRef<Drag | null>(null);

  useEffect(() => {
    const root = editor.getRootElement();
    if (!anchor || !root) return;
    const frame = () => anchor.getBoundingClientRect();
    const showEdge = (grip: Grip | null) => {
      if (!grip) {
        setMark(null);
        return;
      }
      const box = grip.cell.getBoundingClientRect();
      const at = frame();
      setMark(
        grip.direction === 'column'
          ? { top: box.top - at.top, left: box.right - at.left - 2, width: 4, height: box.height, guide: false }
          : { top: box.bottom - at.top - 2, left: box.left - at.left, width: box.width, height: 4, guide: false },
      );
    };
    const showGuide = (current: Drag, event: PointerEvent) => {
      const table = current.cell.closest('table');
      if (!table) return;
      const box = table.getBoundingClientRect();
      const at = frame();
      setMark(
        current.direction === 'column'
          ? { top: box.top - at.top, left: event.clientX - at.left - 1, width: GUIDE_PX, height: box.height, guide: true }
          : { top: event.clientY - at.top - 1, left: box.left - at.left, width: box.width, height: GUIDE_PX, guide: true },
      );
    };
    const onMove = (event: PointerEvent) => {
      if (drag.current || !editor.isEditable()) return;
      const grip = gripAt(event, root);
      root.style.cursor = grip ? (grip.direction === 'column' ? 'col-resize' : 'row-resize') : '';
      showEdge(grip);
    };
    const onDown = (event: PointerEvent) => {
      if (!editor.isEditable() || event.button !== 0) return;
      const grip = gripAt(event, root);
      if (!grip) return;
      event.preventDefault();
      const current: Drag = { ...grip, start: grip.direction === 'column' ? event.clientX : event.clientY };
      drag.current = current;
      showGuide(current, event);
      const onDrag = (move: PointerEvent) => showGuide(current, move);
      const onUp = (up: PointerEvent) => {
        drag.current = null;
        document.removeEventListener('pointermove', onDrag);
        document.removeEventListener('pointerup', onUp);
        document.removeEventListener('pointercancel', onUp);
        root.style.cursor = '';
        setMark(null);
        if (up.type === 'pointercancel') return;
        const delta = (current.direction === 'column' ? up.clientX : up.clientY) - current.start;
        if (delta !== 0) resize(editor, current, delta);
      };
      document.addEventListener('pointermove', onDrag);
      document.addEventListener('pointerup', onUp);
      document.addEventListener('pointercancel', onUp);
    };
    root.addEventListener('pointermove', onMove);
    root.addEventListener('pointerdown', onDown, true);
    return () => {
      root.removeEventListener('pointermove', onMove);
      root.removeEventListener('pointerdown', onDown, true);
    };
  }, [editor, anchor]);

  if (!mark || !anchor) return null;
  return createPortal(
    <div
      aria-hidden
      data-table-resizer={mark.guide ? 'guide' : 'edge'}
      className={mark.guide ? 'qm-pointer-events-none qm-absolute qm-z-10 qm-bg-primary' : 'qm-pointer-events-none qm-absolute qm-z-10 qm-bg-primary/40'}
      style={{ top: mark.top, left: mark.left, width: mark.width, height: mark.height }}
    />,
    anchor,
  );
}
