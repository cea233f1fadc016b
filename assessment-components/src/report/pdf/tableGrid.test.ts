import { describe, expect, it } from 'vitest';
import { columnWidths, placeTableCells, widthInPoints, type GridCellInput } from './tableGrid';

type Cell = GridCellInput & { text: string };
const c = (text: string, extra: Partial<Cell> = {}): Cell => ({ text, ...extra });

const drawn = (rows: Cell[][]) =>
  placeTableCells(rows).rows.map((row) => row.map(({ placed, showsContent }) => `${placed.column}:${showsContent ? placed.cell.text : `(${placed.cell.text})`}`).join(' '));

describe('table cells placed on the grid', () => {
  it.each<[string, Cell[][], string[]]>([
    ['a cell spanning two rows is framed on both and printed once', [[c('A', { rowSpan: 2 }), c('B')], [c('C')]], ['0:A 1:B', '0:(A) 1:C']],
    ['a cell spanning columns pushes the next one along', [[c('wide', { colSpan: 2 }), c('x')], [c('a'), c('b'), c('c')]], ['0:wide 2:x', '0:a 1:b 2:c']],
    [
      'a span in the middle column',
      [[c('a'), c('m', { rowSpan: 3 }), c('b')], [c('c'), c('d')], [c('e'), c('f')]],
      ['0:a 1:m 2:b', '0:c 1:(m) 2:d', '0:e 1:(m) 2:f'],
    ],
    ['a row span past the last row stops there', [[c('A', { rowSpan: 5 }), c('B')], [c('C')]], ['0:A 1:B', '0:(A) 1:C']],
    ['nonsense spans count as one', [[c('A', { rowSpan: 0, colSpan: -2 }), c('B', { colSpan: 1.5 })]], ['0:A 1:B']],
  ])('%s', (_name, rows, expected) => {
    expect(drawn(rows)).toEqual(expected);
  });

  it('counts the columns of the widest row', () => {
    expect(placeTableCells([[c('a')], [c('b', { colSpan: 3 })]]).columns).toBe(3);
    expect(placeTableCells([]).columns).toBe(0);
  });
});

describe('column widths', () => {
  it.each([
    ['120', 90],
    ['120px', 90],
    ['60pt', 60],
    ['25%', 100],
    ['auto', undefined],
    ['0', undefined],
  ])('%s is %s points in a 400-point table', (width, points) => {
    expect(widthInPoints(width, 400)).toBe(points);
  });

  it('take single-column cells’ widths and share the rest equally', () => {
    const grid = placeTableCells([[c('a', { width: '25%' }), c('b'), c('c')], [c('d', { colSpan: 3, width: '100px' })]]);
    expect(columnWidths(grid, 400)).toEqual([100, 150, 150]);
  });

  it('shrink widths that add up to more than the table', () => {
    const grid = placeTableCells([[c('a', { width: '300pt' }), c('b', { width: '500pt' })]]);
    expect(columnWidths(grid, 400)).toEqual([150, 250]);
  });
});
