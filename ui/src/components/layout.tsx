import * as React from 'react';
import * as SeparatorPrimitive from '@radix-ui/react-separator';
import * as ScrollAreaPrimitive from '@radix-ui/react-scroll-area';
import * as AspectRatioPrimitive from '@radix-ui/react-aspect-ratio';
import * as ProgressPrimitive from '@radix-ui/react-progress';
import { cn } from '../lib/cn.ts';

export const Separator = React.forwardRef<
  React.ElementRef<typeof SeparatorPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof SeparatorPrimitive.Root>
>(({ className, orientation = 'horizontal', decorative = true, ...props }, ref) => (
  <SeparatorPrimitive.Root
    ref={ref}
    decorative={decorative}
    orientation={orientation}
    className={cn('qm-shrink-0 qm-bg-border', orientation === 'horizontal' ? 'qm-h-[1px] qm-w-full' : 'qm-h-full qm-w-[1px]', className)}
    {...props}
  />
));
Separator.displayName = 'Separator';

export const ScrollBar = React.forwardRef<
  React.ElementRef<typeof ScrollAreaPrimitive.ScrollAreaScrollbar>,
  React.ComponentPropsWithoutRef<typeof ScrollAreaPrimitive.ScrollAreaScrollbar>
>(({ className, orientation = 'vertical', ...props }, ref) => (
  <ScrollAreaPrimitive.ScrollAreaScrollbar
    ref={ref}
    orientation={orientation}
    className={cn(
      'qm-flex qm-touch-none qm-select-none qm-transition-colors',
      orientation === 'vertical' && 'qm-h-full qm-w-2.5 qm-border-l qm-border-l-transparent qm-p-[1px]',
      orientation === 'horizontal' && 'qm-h-2.5 qm-flex-col qm-border-t qm-border-t-transparent qm-p-[1px]',
      className,
    )}
    {...props}
  >
    <ScrollAreaPrimitive.ScrollAreaThumb className="qm-relative qm-flex-1 qm-rounded-full qm-bg-border" />
  </ScrollAreaPrimitive.ScrollAreaScrollbar>
));
ScrollBar.displayName = 'ScrollBar';

export const ScrollArea = React.forwardRef<
  React.ElementRef<typeof ScrollAreaPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof ScrollAreaPrimitive.Root>
>(({ className, children, ...props }, ref) => (
  <ScrollAreaPrimitive.Root ref={ref} className={cn('qm-relative qm-overflow-hidden', className)} {...props}>
    <ScrollAreaPrimitive.Viewport className="qm-h-full qm-w-full qm-rounded-[inherit]">{children}</ScrollAreaPrimitive.Viewport>
    <ScrollBar />
    <ScrollAreaPrimitive.Corner />
  </ScrollAreaPrimitive.Root>
));
ScrollArea.displayName = 'ScrollArea';

export const AspectRatio = AspectRatioPrimitive.Root;

export const Progress = React.forwardRef<
  React.ElementRef<typeof ProgressPrimitive.Root>,
  React.ComponentPropsWithoutRef<typeof ProgressPrimitive.Root>
>(({ className, value, ...props }, ref) => (
  <ProgressPrimitive.Root
    ref={ref}
    value={value}
    className={cn('qm-relative qm-h-2 qm-w-full qm-overflow-hidden qm-rounded-full qm-bg-primary/20', className)}
    {...props}
  >
    <ProgressPrimitive.Indicator
      className="qm-h-full qm-w-full qm-flex-1 qm-bg-primary qm-transition-all"
      style={{ transform: `translateX(-${100 - (value ?? 0)}%)` }}
    />
  </ProgressPrimitive.Root>
));
Progress.displayName = 'Progress';
