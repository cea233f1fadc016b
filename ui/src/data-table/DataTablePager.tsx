import type { Table } from '@tanstack/react-table';
import { ChevronLeft, ChevronRight, ChevronsLeft, ChevronsRight } from 'lucide-react';
import { Button } from '../components/button.tsx';
import { pageWindow } from './pageWindow.ts';

export const PAGE_SIZE_CHOICES = [10, 20, 30, 40, 50] as const;

export function DataTablePager<TData>({ table, narrow }: { table: Table<TData>; narrow: boolean }) {
  const { pageIndex, pageSize } = table.getState().pagination;
  const pageCount = table.getPageCount();
  const last = Math.max(pageCount - 1, 0);
  return (
    <div className="qm-flex qm-flex-wrap qm-items-center qm-justify-between qm-gap-2">
      <div className="qm-flex qm-items-center qm-gap-1">
        <Button variant="outline" size="icon" aria-label="Go to first page" disabled={pageIndex <= 0} onClick={() => table.setPageIndex(0)}>
          <ChevronsLeft className="qm-h-4 qm-w-4" />
        </Button>
        <Button variant="outline" size="icon" aria-label="Go to previous page" disabled={!table.getCanPreviousPage()} onClick={() => table.previousPage()}>
          <ChevronLeft className="qm-h-4 qm-w-4" />
        </Button>
        {pageWindow(pageIndex, pageCount, narrow).map((index) => (
          <Button
            key={index}
            variant={index === pageIndex ? 'default' : 'outline'}
            size="icon"
            aria-current={index === pageIndex ? 'page' : undefined}
            onClick={() => table.setPageIndex(index)}
          >
            {index + 1}
          </Button>
        ))}
        <Button variant="outline" size="icon" aria-label="Go to next page" disabled={!table.getCanNextPage()} onClick={() => table.nextPage()}>
          <ChevronRight className="qm-h-4 qm-w-4" />
        </Button>
        <Button variant="outline" size="icon" aria-label="Go to last page" disabled={pageIndex >= last} onClick={() => table.setPageIndex(last)}>
          <ChevronsRight className="qm-h-4 qm-w-4" />
        </Button>
      </div>
      <label className="qm-flex qm-items-center qm-gap-2 qm-text-sm">
        Rows
        <select
          className="qm-h-8 qm-rounded-md qm-border qm-border-input qm-bg-transparent qm-px-2"
          value={pageSize}
          // A new page size starts again from the first page, since the old index may not exist.
          onChange={(event) => table.setPagination({ pageIndex: 0, pageSize: Number(event.target.value) })}
        >
          {PAGE_SIZE_CHOICES.map((size) => (
            <option key={size} value={size}>
              {size}
            </option>
          ))}
        </select>
      </label>
    </div>
  );
}
