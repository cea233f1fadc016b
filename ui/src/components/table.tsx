import * as React from 'react';
import { cn } from '../lib/cn.ts';
import { styled } from './card.tsx';

export const Table = React.forwardRef<HTMLTableElement, React.HTMLAttributes<HTMLTableElement>>(
  ({ className, ...props }, ref) => (
    <div className="qm-relative qm-w-full qm-overflow-auto">
      <table ref={ref} className={cn('qm-w-full qm-caption-bottom qm-text-sm', className)} {...props} />
    </div>
  ),
);
Table.displayName = 'Table';

export const TableHeader = styled('thead', '[&_tr]:qm-border-b', 'TableHeader');
export const TableBody = styled('tbody', '[&_tr:last-child]:qm-border-0', 'TableBody');
export const TableFooter = styled('tfoot', 'qm-border-t qm-bg-muted/50 qm-font-medium [&>tr]:last:qm-border-b-0', 'TableFooter');
export const TableRow = styled('tr', 'qm-border-b qm-transition-colors hover:qm-bg-muted/50 data-[state=selected]:qm-bg-muted', 'TableRow');
export const TableHead = styled('th', 'qm-h-10 qm-px-2 qm-text-left qm-align-middle qm-font-medium qm-text-muted-foreground', 'TableHead');
export const TableCell = styled('td', 'qm-p-2 qm-align-middle', 'TableCell');
export const TableCaption = styled('caption', 'qm-mt-4 qm-text-sm qm-text-muted-foreground', 'TableCaption');
