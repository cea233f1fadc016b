import {
  $deleteTableColumnAtSelection,
  $deleteTableRowAtSelection,
  $getNodeTriplet,
  $getTableColumnIndexFromTableCellNode,
  $getTableRowIndexFromTableCellNode,
  $insertTableColumnAtSelection,
  $insertTableRowAtSelection,
  $isTableCellNode,
  $isTableSelection,
  $mergeCells,
  $setTableColumnIsHeader,
  $setTableRowIsHeader,
  $unmergeCell,
  TableCellHeaderStates,
  type TableCellNode,
  type TableNode,
} from '@lexical/table';
import { $findMatchingParent } from '@lexical/utils';
import { $getSelection, $isRangeSelection, type LexicalEditor } from 'lexical';

/** The cells an action works on: every selected cell, or the one holding the caret. */
export function $selectedCells(): TableCellNode[] {
  const selection = $getSelection();
  if ($isTableSelection(selection)) return selection.getNodes().filter($isTableCellNode);
  if ($isRangeSelection(selection)) {
    const cell = $findMatchingParent(selection.anchor.getNode(), $isTableCellNode);
    return cell && $isTableCellNode(cell) ? [cell] : [];
  }
  return [];
}

/** How many rows and columns the selection spans, at least one of each. */
export function $selectionSpan(): { rows: number; columns: number } {
  const selection = $getSelection();
  if (!$isTableSelection(selection)) return { rows: 1, columns: 1 };
  const shape = selection.getShape();
  return { rows: shape.toY - shape.fromY + 1, columns: shape.toX - shape.fromX + 1 };
}

/** The menu's view of the cell it was opened on. */
export interface CellMenuState {
  canMerge: boolean;
  canUnmerge: boolean;
  rows: number;
  columns: number;
  rowIsHeader: boolean;
  columnIsHeader: boolean;
}

export function $readCellMenuState(cell: TableCellNode): CellMenuState {
  const { rows, columns } = $selectionSpan();
  return {
    canMerge: $selectedCells().length > 1,
    canUnmerge: cell.getColSpan() > 1 || cell.getRowSpan() > 1,
    rows,
    columns,
    rowIsHeader: cell.hasHeaderState(TableCellHeaderStates.ROW),
    columnIsHeader: cell.hasHeaderState(TableCellHeaderStates.COLUMN),
  };
}

const plural = (count: number, word: string) => (count === 1 ? word : `${count} ${word}s`);

/** "Insert row above", "Insert 2 rows below", "Insert column left"… */
export function insertLabel(count: number, unit: 'row' | 'column', where: 'above' | 'below' | 'left' | 'right'): string {
  return `Insert ${plural(count, unit)} ${where}`;
}

export function $mergeSelectedCells(): void {
  const cells = $selectedCells();
  if (cells.length > 1) $mergeCells(cells)?.selectStart();
}

export function $unmergeSelectedCell(): void {
  $unmergeCell();
}

export function $setCellBackground(color: string | null): void {
  for (const cell of $selectedCells()) cell.setBackgroundColor(color);
}

export function $setCellVerticalAlign(align: 'top' | 'middle' | 'bottom'): void {
  for (const cell of $selectedCells()) cell.setVerticalAlign(align);
}

export function $insertRows(after: boolean): void {
  const { rows } = $selectionSpan();
  for (let i = 0; i < rows; i += 1) $insertTableRowAtSelection(after);
}

export function $insertColumns(after: boolean): void {
  const { columns } = $selectionSpan();
  for (let i = 0; i < columns; i += 1) $insertTableColumnAtSelection(after);
}

export const $deleteRow = $deleteTableRowAtSelection;
export const $deleteColumn = $deleteTableColumnAtSelection;

export function $deleteTable(cell: TableCellNode): void {
  $getNodeTriplet(cell)[2].remove();
}

export function $toggleFirstRowFreeze(table: TableNode): void {
  table.setFrozenRows(table.getFrozenRows() > 0 ? 0 : 1);
}

export function $toggleFirstColumnFreeze(table: TableNode): void {
  table.setFrozenColumns(table.getFrozenColumns() > 0 ? 0 : 1);
}

export function $toggleRowHeader(cell: TableCellNode): void {
  const [, , table] = $getNodeTriplet(cell);
  $setTableRowIsHeader(table, $getTableRowIndexFromTableCellNode(cell), !cell.hasHeaderState(TableCellHeaderStates.ROW));
}

export function $toggleColumnHeader(cell: TableCellNode): void {
  const [, , table] = $getNodeTriplet(cell);
  $setTableColumnIsHeader(
    table,
    $getTableColumnIndexFromTableCellNode(cell),
    !cell.hasHeaderState(TableCellHeaderStates.COLUMN),
  );
}

/**
 * Gives every column the same width: the width of the box the table sits in divided by the
 * number of columns, rounded down.
 */
export function $resetColumnWidths(editor: LexicalEditor, table: TableNode): void {
  const element = editor.getElementByKey(table.getKey());
  if (!element) throw new Error('TableActionMenu: Expected to find tableElement in DOM');
  const container = element.parentElement ?? element;
  const columns = table.getColumnCount();
  if (columns === 0) return;
  table.setColWidths(Array.from({ length: columns }, () => Math.floor(container.clientWidth / columns)));
}
