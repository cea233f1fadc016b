import * as DialogPrimitive from '@radix-ui/react-dialog';
import { Button, SheetPortal, SheetTitle, cn, sheetVariants } from '@quillmere/ui';
import { X } from 'lucide-react';
import { useEffect, useRef, type ComponentPropsWithoutRef, type HTMLAttributes, type ReactNode } from 'react';
import { watchOutsidePress } from './outsidePress';

export interface SidebarContainerProps extends Omit<ComponentPropsWithoutRef<typeof DialogPrimitive.Content>, 'title'> {
  title: string;
  open: boolean;
  onClose(): void;
  /** The side the sheet slides in from; the end (right) side unless told. */
  placement?: 'left' | 'right';
  footer?: ReactNode;
  /** The header's extra controls area; its children stand after the title. */
  toolbarProps?: HTMLAttributes<HTMLDivElement>;
  /** The name the guided tours find the sheet by. */
  tourName?: string;
  children?: ReactNode;
}

/**
 * A sheet at the side of the reader. It has no backdrop and does not hold the focus, so the pages
 * stay scrollable and usable beside it; a press outside it (and outside any other sheet, dialog or
 * pop-up) closes it, as do its close button and Escape.
 */
export function SidebarContainer({
  title,
  open,
  onClose,
  placement = 'right',
  footer,
  toolbarProps,
  tourName,
  children,
  className,
  ...contentProps
}: SidebarContainerProps) {
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useEffect(() => {
    if (!open) return;
    return watchOutsidePress(document, () => onCloseRef.current());
  }, [open]);

  const { children: extraControls, className: toolbarClassName, ...toolbarRest } = toolbarProps ?? {};

  return (
    <DialogPrimitive.Root open={open} onOpenChange={(next) => !next && onClose()} modal={false}>
      <SheetPortal>
        <DialogPrimitive.Content
          data-qm-sidebar=""
          data-tour={tourName}
          aria-describedby={undefined}
          className={cn(sheetVariants({ side: placement }), 'qm-flex qm-flex-col qm-gap-0 qm-p-0', className)}
          // The outside-press rule above decides when the sheet closes; the primitive's own rule
          // would also close it when the focus moves to the page.
          onInteractOutside={(event) => event.preventDefault()}
          {...contentProps}
        >
          <div
            {...toolbarRest}
            className={cn('qm-flex qm-items-center qm-gap-2 qm-border-b qm-px-3 qm-py-2', toolbarClassName)}
          >
            <DialogPrimitive.Close asChild>
              <Button variant="ghost" size="icon" aria-label={`Close ${title}`} title={`Close ${title}`}>
                <X className="qm-h-4 qm-w-4" aria-hidden />
              </Button>
            </DialogPrimitive.Close>
            <SheetTitle className="qm-flex-1 qm-truncate">{title}</SheetTitle>
            {extraControls}
          </div>
          <div className="qm-flex qm-min-h-0 qm-flex-1 qm-flex-col">{children}</div>
          {footer ? <div className="qm-border-t qm-px-3 qm-py-2">{footer}</div> : null}
        </DialogPrimitive.Content>
      </SheetPortal>
    </DialogPrimitive.Root>
  );
}
