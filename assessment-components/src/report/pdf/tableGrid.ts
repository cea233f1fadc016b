export interface GridCellInput {
  colSpan?: number;
  rowSpan?: number;
  /** The cell's width as its markup gives it ("120", "90px", "60pt", "25%"). */
  width?: string | null;
}

export interface PlacedCell<C> {
  cell: C;
  row: number;
  column: number;
  rowSpan: number;
  colSpan: number;
}

/** One frame drawn on a row: a cell starting there shows its content, one spanning down from above only its frame. */
export interface GridSlot<C> {
  placed: PlacedCell<C>;
  showsContent: boolean;
}

export interface TableGrid<C> {
  columns: number;
  cells: PlacedCell<C>[];
  /** Per row, the frames drawn on it in column order. */
  rows: GridSlot<C>[][];
}

const span = (value: number | undefined, most: number) => Math.min(Math.max(1, Number.isInteger(value) ? value! : 1), most);

/**
 * Places each cell in its grid column as a browser would: a cell goes to the first column of its
 * row that no cell from above still covers. Row spans stop at the table's last row.
 */
export function placeTableCells<C extends GridCellInput>(rows: readonly (readonly C[])[]): TableGrid<C> {
  const taken: boolean[][] = rows.map(() => []);
  const cells: PlacedCell<C>[] = [];
  rows.forEach((row, rowIndex) => {
    let column = 0;
    for (const cell of row) {
      while (taken[rowIndex][column]) column += 1;
      const placed = { cell, row: rowIndex, column, rowSpan: span(cell.rowSpan, rows.length - rowIndex), colSpan: span(cell.colSpan, 1000) };
      for (let r = rowIndex; r < rowIndex + placed.rowSpan; r += 1) {
        for (let c = column; c < column + placed.colSpan; c += 1) taken[r][c] = true;
      }
      cells.push(placed);
      column += placed.colSpan;
    }
  });
  const columns = cells.reduce((most, placed) => Math.max(most, placed.column + placed.colSpan), 0);
  const gridRows = rows.map((_row, rowIndex) =>
    cells
      .filter((placed) => placed.row <= rowIndex && rowIndex < placed.row + placed.rowSpan)
      .sort((a, b) => a.column - b.column)
      .map((placed) => ({ placed, showsContent: placed.row === rowIndex })),
  );
  return { columns, cells, rows: gridRows };
}

/** A width in points: pixels (the unit when none is given) at 0.75, points as they are, percent of the table. */
export function widthInPoints(width: string | null | undefined, tableWidth: number): number | undefined {
  const match = /^\s*(\d+(?:\.\d+)?)\s*(px|pt|%)?\s*$/i.exec(width ?? '');
  if (!match) return undefined;
  const value = Number(match[1]);
  const unit = (match[2] ?? 'px').toLowerCase();
  const points = unit === '%' ? (value / 100) * tableWidth : unit === 'pt' ? value : value * 0.75;
  return points > 0 ? points : undefined;
}

/**
 * Column widths from the widths of cells that span one column; the other columns share what is
 * left equally. Widths that add up to more than the table are scaled down to fit it.
 */
export function columnWidths<C extends GridCellInput>(grid: TableGrid<C>, tableWidth: number): number[] {
  const given: Array<number | undefined> = new Array(grid.columns).fill(undefined);
  for (const placed of grid.cells) {
    if (placed.colSpan !== 1 || given[placed.column] !== undefined) continue;
    given[placed.column] = widthInPoints(placed.cell.width, tableWidth);
  }
  const fixed = given.reduce<number>((sum, width) => sum + (width ?? 0), 0);
  const open = given.filter((width) => width === undefined).length;
  if (fixed >= tableWidth || open === 0) {
    const scale = fixed > 0 ? tableWidth / fixed : 0;
    return given.map((width) => (width === undefined ? 0 : width * scale));
  }
  const share = (tableWidth - fixed) / open;
  return given.map((width) => width ?? share);
}
