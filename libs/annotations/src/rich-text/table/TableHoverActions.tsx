import { createPortal } from 'react-dom';
import { useLexicalComposerContext } from '@lexical/react/LexicalComposerContext';
import {
  $getNodeTriplet,
  $getTableColumnIndexFromTableCellNode,
  $getTableRowIndexFromTableCellNode,
  $insertTableColumnAtNode,
  $insertTableRowAtNode,
  $isTableCellNode,
  type TableCellNode,
} from '@lexical/table';
import { $getNearestNodeFromDOMNode, $getNodeByKey, type NodeKey } from 'lexical';
import { Plus } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

/** The add bars are this thick and sit this far from the table. */
const BAR_PX = 20;
const GAP_PX = 5;
/** The hover test runs once the mouse has rested this long. */
const HOVER_DELAY_MS = 50;

interface Bar {
  cellKey: NodeKey;
  kind: 'row' | 'column';
  top: number;
  left: number;
  width: number;
  height: number;
}

/**
 * Hovering over a table's last row or last column shows a bar beside the table that adds a
 * row or a column there.
 */
export function TableHoverActionsPlugin({ anchor }: { anchor: HTMLElement | null }) {
  const [editor] = useLexicalComposerContext();
  const [bars, setBars] = useState<Bar[]>([]);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const shown = useRef<Bar[]>([]);
  shown.current = bars;

  useEffect(() => {
    if (!anchor) return;
    // Between the table and a bar the pointer crosses the gap; the bars stay while it does.
    const nearBar = (x: number, y: number) => {
      const frame = anchor.getBoundingClientRect();
      return shown.current.some(
        (bar) =>
          x >= frame.left + bar.left - GAP_PX &&
          x <= frame.left + bar.left + bar.width + GAP_PX &&
          y >= frame.top + bar.top - GAP_PX &&
          y <= frame.top + bar.top + bar.height + GAP_PX,
      );
    };
    const test = (event: MouseEvent) => {
      const target = event.target;
      if (!(target instanceof Element) || !editor.isEditable()) return;
      if (target.closest('[data-table-add]')) return;
      const cellElement = target.closest('td, th');
      const root = editor.getRootElement();
      if (!cellElement || !root?.contains(cellElement)) {
        if (!nearBar(event.clientX, event.clientY)) setBars([]);
        return;
      }
      const found = editor.getEditorState().read(
        () => {
          const cell = $getNearestNodeFromDOMNode(cellElement);
          if (!$isTableCellNode(cell)) return null;
          const [, , table] = $getNodeTriplet(cell);
          const rows = table.getChildrenSize();
          const columns = table.getColumnCount();
          return {
            key: cell.getKey(),
            tableKey: table.getKey(),
            lastRow: $getTableRowIndexFromTableCellNode(cell) + cell.getRowSpan() >= rows,
            lastColumn: $getTableColumnIndexFromTableCellNode(cell) + cell.getColSpan() >= columns,
          };
        },
        { editor },
      );
      const tableElement = found && editor.getElementByKey(found.tableKey);
      const table = tableElement?.querySelector('table') ?? tableElement;
      if (!found || !table) {
        setBars([]);
        return;
      }
      const box = table.getBoundingClientRect();
      const frame = anchor.getBoundingClientRect();
      const next: Bar[] = [];
      if (found.lastRow) {
        next.push({ cellKey: found.key, kind: 'row', top: box.bottom - frame.top + GAP_PX, left: box.left - frame.left, width: box.width, height: BAR_PX });
      }
      if (found.lastColumn) {
        next.push({ cellKey: found.key, kind: 'column', top: box.top - frame.top, left: box.right - frame.left + GAP_PX, width: BAR_PX, height: box.height });
      }
      setBars(next);
    };
    const onMove = (event: MouseEvent) => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => test(event), HOVER_DELAY_MS);
    };
    const onLeave = () => {
      if (timer.current) clearTimeout(timer.current);
      setBars([]);
    };
    anchor.addEventListener('mousemove', onMove);
    anchor.addEventListener('mouseleave', onLeave);
    return () => {
      if (timer.current) clearTimeout(timer.current);
      anchor.removeEventListener('mousemove', onMove);
      anchor.removeEventListener('mouseleave', onLeave);
    };
  }, [editor, anchor]);

  const add = (bar: Bar) => {
    editor.update(() => {
      const cell = $getNodeByKey(bar.cellKey);
      if (!$isTableCellNode(cell)) return;
      const target: TableCellNode = cell;
      if (bar.kind === 'row') $insertTableRowAtNode(target, true);
      else $insertTableColumnAtNode(target, true, false);
    });
    setBars([]);
  };

  if (!anchor) return null;
  return createPortal(
    <>
      {bars.map((bar) => (
        <button
          key={bar.kind}
          type="button"
          data-table-add={bar.kind}
          aria-label={bar.kind === 'row' ? 'Add row' : 'Add column'}
          title={bar.kind === 'row' ? 'Add row' : 'Add column'}
          className="qm-absolute qm-z-10 qm-flex qm-items-center qm-justify-center qm-rounded qm-border qm-border-dashed qm-border-primary/40 qm-bg-primary/5 qm-text-primary hover:qm-bg-primary/15"
          style={{ top: bar.top, left: bar.left, width: bar.width, height: bar.height }}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => add(bar)}
        >
          <Plus className="qm-h-3.5 qm-w-3.5" aria-hidden />
        </button>
      ))}
    </>,
    anchor,
  );
}
