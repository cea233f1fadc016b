import { createPortal } from 'react-dom';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import {
  $getNodeTriplet,
  $getTableColumnIndexFromTableCellNode,
  $isTableCellNode,
  $isTableRowNode,
} from '@lexical/table';
import { $getNearestNodeFromDOMNode, type LexicalEditor } from 'lexical';
import { useEffect, useRef, useState } from 'react';

/** Pointers this close to a cell's right or bottom edge grab it. */
const EDGE_ZONE_PX = 8;
const MIN_COLUMN_WIDTH = 92;
const MIN_ROW_HEIGHT = 33;

interface Grip {
  cell: HTMLElement;
  direction: 'column' | 'row';
}

interface Drag extends Grip {
  start: number;
}

function gripAt(event: MouseEvent, root: HTMLElement): Grip | null {
  if (!(event.target instanceof Element)) return null;
  const cell = event.target.closest('td, th');
  if (!(cell instanceof HTMLElement) || !root.contains(cell)) return null;
  const box = cell.getBoundingClientRect();
  if (Math.abs(event.clientX - box.right) <= EDGE_ZONE_PX) return { cell, direction: 'column' };
  if (Math.abs(event.clientY - box.bottom) <= EDGE_ZONE_PX) return { cell, direction: 'row' };
  return null;
}

/** Applies a drag of `delta` pixels to the column or row of the cell it started on. */
function resize(editor: LexicalEditor, drag: Drag, delta: number): void {
  editor.update(() => {
    const cell = $getNearestNodeFromDOMNode(drag.cell);
    if (!$isTableCellNode(cell)) throw new Error('TableCellResizer: Table cell node not found.');
    const [, row, table] = $getNodeTriplet(cell);
    const tableElement = editor.getElementByKey(table.getKey());
    if (!tableElement) throw new Error('TableCellResizer: Table element not found.');
    if (drag.direction === 'row') {
      if (!$isTableRowNode(row)) return;
      const height = drag.cell.getBoundingClientRect().height;
      row.setHeight(Math.max(MIN_ROW_HEIGHT, Math.round(height + delta)));
      return;
    }
    const column = $getTableColumnIndexFromTableCellNode(cell) + cell.getColSpan() - 1;
    // Without stored widths the columns keep the widths they are shown with.
    const firstRow = (tableElement.querySelector('tr') as HTMLTableRowElement | null)?.cells ?? [];
    const widths = [...(table.getColWidths() ?? Array.from(firstRow, (c) => Math.round(c.getBoundingClientRect().width)))];
    if (column >= widths.length) return;
    widths[column] = Math.max(MIN_COLUMN_WIDTH, Math.round(widths[column] + delta));
    table.setColWidths(widths);
  });
}

/** Dragging a cell's right or bottom edge resizes its column or row. */
export function TableCellResizerPlugin({ anchor }: { anchor: HTMLElement | null }) {
  const [editor] = useLexicalComposerContext();
  const [handle, setHandle] = useState<{ top: number; left: number; width: number; height: number; cursor: string } | null>(null);
  const drag = useRef<Drag | null>(null);

  useEffect(() => {
    const root = editor.getRootElement();
    if (!anchor || !root) return;
    const showHandle = (grip: Grip | null) => {
      if (!grip) {
        setHandle(null);
        return;
      }
      const box = grip.cell.getBoundingClientRect();
      const frame = anchor.getBoundingClientRect();
      setHandle(
        grip.direction === 'column'
          ? { top: box.top - frame.top, left: box.right - frame.left - 2, width: 4, height: box.height, cursor: 'col-resize' }
          : { top: box.bottom - frame.top - 2, left: box.left - frame.left, width: box.width, height: 4, cursor: 'row-resize' },
      );
    };
    const onMove = (event: MouseEvent) => {
      if (drag.current || !editor.isEditable()) return;
      const grip = gripAt(event, root);
      root.style.cursor = grip ? (grip.direction === 'column' ? 'col-resize' : 'row-resize') : '';
      showHandle(grip);
    };
    const onDown = (event: MouseEvent) => {
      if (!editor.isEditable()) return;
      const grip = gripAt(event, root);
      if (!grip) return;
      event.preventDefault();
      drag.current = { ...grip, start: grip.direction === 'column' ? event.clientX : event.clientY };
      const onUp = (up: MouseEvent) => {
        const current = drag.current;
        drag.current = null;
        document.removeEventListener('mouseup', onUp);
        if (!current) return;
        const delta = (current.direction === 'column' ? up.clientX : up.clientY) - current.start;
        if (delta !== 0) resize(editor, current, delta);
        root.style.cursor = '';
        setHandle(null);
      };
      document.addEventListener('mouseup', onUp);
    };
    root.addEventListener('mousemove', onMove);
    root.addEventListener('mousedown', onDown, true);
    return () => {
      root.removeEventListener('mousemove', onMove);
      root.removeEventListener('mousedown', onDown, true);
    };
  }, [editor, anchor]);

  if (!handle) return null;
  if (!anchor) return null;
  return createPortal(
    <div
      aria-hidden
      data-table-resizer=""
      className="qm-pointer-events-none qm-absolute qm-z-10 qm-bg-primary/40"
      style={{ top: handle.top, left: handle.left, width: handle.width, height: handle.height }}
    />,
    anchor,
  );
}
