import * as React from 'react';
import {
  flexRender,
  getCoreRowModel,
  getExpandedRowModel,
  getFilteredRowModel,
  getPaginationRowModel,
  getSortedRowModel,
  useReactTable,
  type Column,
  type ColumnDef,
  type ColumnFiltersState,
  type ExpandedState,
  type PaginationState,
  type Row,
  type RowData,
  type SortingState,
  type Updater,
} from '@tanstack/react-table';
import { ArrowDown, ArrowUp } from 'lucide-react';
import { cn } from '../lib/cn.ts';
import { Input } from '../components/input.tsx';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '../components/table.tsx';
import { DataTablePager } from './DataTablePager.tsx';
import { useDebouncedCallback } from './useDebouncedCallback.ts';
import { useNarrowScreen } from './useNarrowScreen.ts';

declare module '@tanstack/react-table' {
  interface ColumnMeta<TData extends RowData, TValue> {
    /** A filter of the column's own in place of the text field. */
    filterComponent?: (props: { column: Column<TData, TValue> }) => React.ReactNode;
    /** Report this column's filter changes at once instead of after the quiet period. */
    disableFilterDebounce?: boolean;
  }
}

/** Filter changes reach the caller only after this much quiet, so typing does not send a request per letter. */
export const FILTER_DEBOUNCE_MS = 600;

export interface DataTableProps<TData, TValue = unknown> {
  columns: ColumnDef<TData, TValue>[];
  data: TData[];
  pageSize?: number;
  /** The current page; the paging controls show only when it is given. */
  pageIndex?: number;
  /** Given, paging and filtering are the caller's (the server's). */
  pageCount?: number;
  onPaginationChange?: (pageIndex: number, pageSize: number) => void;
  /** Given, sorting is the caller's. */
  onSortingChange?: (sorting: SortingState) => void;
  onFilterChange?: (filters: ColumnFiltersState) => void;
  renderSubComponent?: (props: { row: Row<TData> }) => React.ReactNode;
  onGetSubRows?: (original: TData, index: number) => TData[] | undefined;
  onGetRowCanExpand?: (row: Row<TData>) => boolean;
  enableExpanding?: boolean;
  /** The ids of the columns to hide, asked again when the screen turns narrow or wide. */
  getHiddenColumns?: (narrow: boolean) => string[];
  className?: string;
}

function resolve<T>(updater: Updater<T>, previous: T): T {
  return typeof updater === 'function' ? (updater as (old: T) => T)(previous) : updater;
}

function headerText<TData>(column: Column<TData, unknown>): string {
  const header = column.columnDef.header;
  return typeof header === 'string' ? header : column.id;
}

function ColumnFilter<TData>({ column }: { column: Column<TData, unknown> }) {
  const Custom = column.columnDef.meta?.filterComponent;
  if (Custom) return <>{Custom({ column })}</>;
  return (
    <Input
      className="qm-mt-1 qm-h-8"
      placeholder={`Filter ${headerText(column)}`}
      value={(column.getFilterValue() as string | undefined) ?? ''}
      onChange={(event) => column.setFilterValue(event.target.value)}
    />
  );
}

export function DataTable<TData, TValue = unknown>({
  columns,
  data,
  pageSize = 10,
  pageIndex,
  pageCount,
  onPaginationChange,
  onSortingChange,
  onFilterChange,
  renderSubComponent,
  onGetSubRows,
  onGetRowCanExpand,
  enableExpanding,
  getHiddenColumns,
  className,
}: DataTableProps<TData, TValue>) {
  const serverPaging = pageCount !== undefined;
  const narrow = useNarrowScreen();
  const [pagination, setPagination] = React.useState<PaginationState>({ pageIndex: pageIndex ?? 0, pageSize });
  const [sorting, setSorting] = React.useState<SortingState>([]);
  const [columnFilters, setColumnFilters] = React.useState<ColumnFiltersState>([]);
  const [expanded, setExpanded] = React.useState<ExpandedState>({});
  const filterReport = useDebouncedCallback((filters: ColumnFiltersState) => onFilterChange?.(filters), FILTER_DEBOUNCE_MS);

  // The caller may move the page or change its size from outside (for example after a new search).
  React.useEffect(() => {
    setPagination((current) =>
      current.pageIndex === (pageIndex ?? current.pageIndex) && current.pageSize === pageSize
        ? current
        : { pageIndex: pageIndex ?? current.pageIndex, pageSize },
    );
  }, [pageIndex, pageSize]);

  const columnVisibility = React.useMemo(() => {
    const hidden = getHiddenColumns?.(narrow) ?? [];
    return Object.fromEntries(hidden.map((id) => [id, false]));
  }, [getHiddenColumns, narrow]);

  const changePagination = (updater: Updater<PaginationState>) => {
    const next = resolve(updater, pagination);
    setPagination(next);
    if (next.pageIndex !== pagination.pageIndex || next.pageSize !== pagination.pageSize) {
      onPaginationChange?.(next.pageIndex, next.pageSize);
    }
  };

  const changeSorting = (updater: Updater<SortingState>) => {
    const next = resolve(updater, sorting);
    setSorting(next);
    onSortingChange?.(next);
  };

  const changeFilters = (updater: Updater<ColumnFiltersState>) => {
    const next = resolve(updater, columnFilters);
    const changedIds = new Set(
      [...columnFilters, ...next]
        .filter((filter) => {
          const before = columnFilters.find((f) => f.id === filter.id)?.value;
          const after = next.find((f) => f.id === filter.id)?.value;
          return before !== after;
        })
        .map((filter) => filter.id),
    );
    setColumnFilters(next);
    const immediate = [...changedIds].some((id) => table.getColumn(id)?.columnDef.meta?.disableFilterDebounce);
    if (immediate) filterReport.flush(next);
    else filterReport.debounced(next);
  };

  const table = useReactTable<TData>({
    columns: columns as ColumnDef<TData, unknown>[],
    data,
    defaultColumn: { enableColumnFilter: false },
    state: { pagination, sorting, columnFilters, expanded, columnVisibility },
    manualPagination: serverPaging,
    manualFiltering: serverPaging,
    manualSorting: onSortingChange !== undefined,
    pageCount: serverPaging ? pageCount : undefined,
    onPaginationChange: changePagination,
    onSortingChange: changeSorting,
    onColumnFiltersChange: changeFilters,
    onExpandedChange: setExpanded,
    enableExpanding: enableExpanding ?? (renderSubComponent !== undefined || onGetSubRows !== undefined),
    getSubRows: onGetSubRows,
    getRowCanExpand: onGetRowCanExpand ?? (renderSubComponent ? () => true : undefined),
    getCoreRowModel: getCoreRowModel(),
    getSortedRowModel: getSortedRowModel(),
    getFilteredRowModel: getFilteredRowModel(),
    getPaginationRowModel: getPaginationRowModel(),
    getExpandedRowModel: getExpandedRowModel(),
    // The page is moved by the pager and by the caller, never behind their backs.
    autoResetPageIndex: false,
  });

  const visibleColumnCount = table.getVisibleLeafColumns().length;

  return (
    <div className={cn('qm-space-y-4', className)}>
      <Table>
        <TableHeader>
          {table.getHeaderGroups().map((group) => (
            <TableRow key={group.id}>
              {group.headers.map((header) => {
                const sorted = header.column.getIsSorted();
                return (
                  <TableHead
                    key={header.id}
                    colSpan={header.colSpan}
                    aria-sort={sorted === 'asc' ? 'ascending' : sorted === 'desc' ? 'descending' : undefined}
                  >
                    {header.isPlaceholder ? null : header.column.getCanSort() ? (
                      <button
                        type="button"
                        className="qm-inline-flex qm-items-center qm-gap-1"
                        onClick={header.column.getToggleSortingHandler()}
                      >
                        {flexRender(header.column.columnDef.header, header.getContext())}
                        {sorted === 'asc' && <ArrowUp aria-hidden className="qm-h-4 qm-w-4" data-sort="asc" />}
                        {sorted === 'desc' && <ArrowDown aria-hidden className="qm-h-4 qm-w-4" data-sort="desc" />}
                      </button>
                    ) : (
                      flexRender(header.column.columnDef.header, header.getContext())
                    )}
                    {!header.isPlaceholder && header.column.getCanFilter() && (
                      <ColumnFilter column={header.column as Column<TData, unknown>} />
                    )}
                  </TableHead>
                );
              })}
            </TableRow>
          ))}
        </TableHeader>
        <TableBody>
          {table.getRowModel().rows.length === 0 ? (
            <TableRow>
              <TableCell colSpan={visibleColumnCount} className="qm-h-24 qm-text-center">
                No results.
              </TableCell>
            </TableRow>
          ) : (
            table.getRowModel().rows.map((row) => (
              <React.Fragment key={row.id}>
                <TableRow data-state={row.getIsSelected() ? 'selected' : undefined}>
                  {row.getVisibleCells().map((cell) => (
                    <TableCell key={cell.id}>{flexRender(cell.column.columnDef.cell, cell.getContext())}</TableCell>
                  ))}
                </TableRow>
                {renderSubComponent && row.getIsExpanded() && (
                  <TableRow>
                    <TableCell colSpan={visibleColumnCount}>{renderSubComponent({ row })}</TableCell>
                  </TableRow>
                )}
              </React.Fragment>
            ))
          )}
        </TableBody>
      </Table>
      {pageIndex !== undefined && <DataTablePager table={table} narrow={narrow} />}
    </div>
  );
}
