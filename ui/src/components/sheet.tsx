import * as React from 'react';
import * as DialogPrimitive from '@radix-ui/react-dialog';
import { cn, cva, type VariantProps } from '../lib/cn.ts';
import {
  CloseControl,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogOverlay,
  DialogPortal,
  DialogTitle,
} from './dialog.tsx';

// A sheet is a dialog that slides in from one side, so it shares the dialog's parts.
export const Sheet = DialogPrimitive.Root;
export const SheetTrigger = DialogPrimitive.Trigger;
export const SheetClose = DialogPrimitive.Close;
export const SheetPortal = DialogPortal;
export const SheetOverlay = DialogOverlay;
export const SheetHeader = DialogHeader;
export const SheetFooter = DialogFooter;
export const SheetTitle = DialogTitle;
export const SheetDescription = DialogDescription;

export const sheetVariants = cva('qm-fixed qm-z-50 qm-gap-4 qm-bg-background qm-p-6 qm-shadow-lg qm-transition qm-ease-in-out', {
  variants: {
    side: {
      top: 'qm-inset-x-0 qm-top-0 qm-border-b',
      bottom: 'qm-inset-x-0 qm-bottom-0 qm-border-t',
      left: 'qm-inset-y-0 qm-left-0 qm-h-full qm-w-3/4 qm-border-r sm:qm-max-w-sm',
      right: 'qm-inset-y-0 qm-right-0 qm-h-full qm-w-3/4 qm-border-l sm:qm-max-w-sm',
    },
  },
  defaultVariants: { side: 'right' },
});

export const SheetContent = React.forwardRef<
  React.ElementRef<typeof DialogPrimitive.Content>,
  React.ComponentPropsWithoutRef<typeof DialogPrimitive.Content> & VariantProps<typeof sheetVariants>
>(({ side = 'right', className, children, ...props }, ref) => (
  <SheetPortal>
    <SheetOverlay />
    <DialogPrimitive.Content ref={ref} className={cn(sheetVariants({ side }), className)} {...props}>
      <CloseControl />
      {children}
    </DialogPrimitive.Content>
  </SheetPortal>
));
SheetContent.displayName = 'SheetContent';
