import * as React from 'react';
import { ChevronLeft, ChevronRight, MoreHorizontal } from 'lucide-react';
import { cn } from '../lib/cn.ts';
import { buttonVariants, type ButtonProps } from './button.tsx';
import { styled } from './card.tsx';

export function Pagination({ className, ...props }: React.ComponentProps<'nav'>) {
  return <nav role="navigation" aria-label="pagination" className={cn('qm-mx-auto qm-flex qm-w-full qm-justify-center', className)} {...props} />;
}

export const PaginationContent = styled('ul', 'qm-flex qm-flex-row qm-items-center qm-gap-1', 'PaginationContent');
export const PaginationItem = styled('li', '', 'PaginationItem');

export type PaginationLinkProps = { isActive?: boolean } & Pick<ButtonProps, 'size'> & React.ComponentProps<'a'>;

export function PaginationLink({ className, isActive, size = 'icon', ...props }: PaginationLinkProps) {
  return (
    <a
      aria-current={isActive ? 'page' : undefined}
      className={cn(buttonVariants({ variant: isActive ? 'outline' : 'ghost', size }), className)}
      {...props}
    />
  );
}

export function PaginationPrevious({ className, ...props }: React.ComponentProps<typeof PaginationLink>) {
  return (
    <PaginationLink aria-label="Go to previous page" size="default" className={cn('qm-gap-1 qm-pl-2.5', className)} {...props}>
      <ChevronLeft className="qm-h-4 qm-w-4" />
      <span>Previous</span>
    </PaginationLink>
  );
}

export function PaginationNext({ className, ...props }: React.ComponentProps<typeof PaginationLink>) {
  return (
    <PaginationLink aria-label="Go to next page" size="default" className={cn('qm-gap-1 qm-pr-2.5', className)} {...props}>
      <span>Next</span>
      <ChevronRight className="qm-h-4 qm-w-4" />
    </PaginationLink>
  );
}

export function PaginationEllipsis({ className, ...props }: React.ComponentProps<'span'>) {
  return (
    <span aria-hidden className={cn('qm-flex qm-h-9 qm-w-9 qm-items-center qm-justify-center', className)} {...props}>
      <MoreHorizontal className="qm-h-4 qm-w-4" />
      <span className="qm-sr-only">More pages</span>
    </span>
  );
}
