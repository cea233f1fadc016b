import * as React from 'react';
import * as DialogPrimitive from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { cn } from '../lib/cn.ts';
import { getPopupContainer } from '../lib/portal.ts';

export const Dialog = DialogPrimitive.Root;
export const DialogTrigger = DialogPrimitive.Trigger;
export const DialogClose = DialogPrimitive.Close;

export function DialogPortal(props: React.ComponentProps<typeof DialogPrimitive.Portal>) {
  return <DialogPrimitive.Portal container={getPopupContainer()} {...props} />;
}

export const overlayClasses =
  'qm-fixed qm-inset-0 qm-z-50 qm-bg-black/80 data-[state=open]:qm-animate-in data-[state=closed]:qm-animate-out';

export const DialogOverlay = React.forwardRef<
  React.ElementRef<typeof DialogPrimitive.Overlay>,
  React.ComponentPropsWithoutRef<typeof DialogPrimitive.Overlay>
>(({ className, ...props }, ref) => <DialogPrimitive.Overlay ref={ref} className={cn(overlayClasses, className)} {...props} />);
DialogOverlay.displayName = 'DialogOverlay';

/** The close control shared by dialogs and sheets; its name is what assistive technology reads. */
export function CloseControl() {
  return (
    <DialogPrimitive.Close className="qm-absolute qm-right-4 qm-top-4 qm-rounded-sm qm-opacity-70 qm-transition-opacity hover:qm-opacity-100 focus:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring disabled:qm-pointer-events-none">
      <X className="qm-h-4 qm-w-4" />
      <span className="qm-sr-only">Close</span>
    </DialogPrimitive.Close>
  );
}

export const DialogContent = React.forwardRef<
  React.ElementRef<typeof DialogPrimitive.Content>,
  React.ComponentPropsWithoutRef<typeof DialogPrimitive.Content> & {
    /** Leaves out the corner's close control, for a dialog whose own buttons are the ways out. */
    hideCloseControl?: boolean;
  }
>(({ className, children, hideCloseControl = false, ...props }, ref) => (
  <DialogPortal>
    <DialogOverlay />
    <DialogPrimitive.Content
      ref={ref}
      className={cn(
        'qm-fixed qm-left-[50%] qm-top-[50%] qm-z-50 qm-grid qm-w-full qm-max-w-lg qm-translate-x-[-50%] qm-translate-y-[-50%] qm-gap-4 qm-border qm-bg-background qm-p-6 qm-shadow-lg sm:qm-rounded-lg',
        className,
      )}
      {...props}
    >
      {children}
      {!hideCloseControl && <CloseControl />}
    </DialogPrimitive.Content>
  </DialogPortal>
));
DialogContent.displayName = 'DialogContent';

export function DialogHeader({ className, ...props }: React.HTMLAttributes<HTMLDivElement>) {
  return <div className={cn('qm-flex qm-flex-col qm-space-y-1.5 qm-text-center sm:qm-text-left', className)} {...props} />;
}

export function DialogFooter({ className, ...props }: React.HTMLAttributes<HTMLDivElement>) {
  return (
    <div
      className={cn('qm-flex qm-flex-col-reverse sm:qm-flex-row sm:qm-justify-end sm:qm-space-x-2', className)}
      {...props}
    />
  );
}

export const titleClasses = 'qm-text-lg qm-font-semibold qm-leading-none qm-tracking-tight';
export const descriptionClasses = 'qm-text-sm qm-text-muted-foreground';

export const DialogTitle = React.forwardRef<
  React.ElementRef<typeof DialogPrimitive.Title>,
  React.ComponentPropsWithoutRef<typeof DialogPrimitive.Title>
>(({ className, ...props }, ref) => <DialogPrimitive.Title ref={ref} className={cn(titleClasses, className)} {...props} />);
DialogTitle.displayName = 'DialogTitle';

export const DialogDescription = React.forwardRef<
  React.ElementRef<typeof DialogPrimitive.Description>,
  React.ComponentPropsWithoutRef<typeof DialogPrimitive.Description>
>(({ className, ...props }, ref) => (
  <DialogPrimitive.Description ref={ref} className={cn(descriptionClasses, className)} {...props} />
));
DialogDescription.displayName = 'DialogDescription';
