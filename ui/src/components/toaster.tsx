import * as React from 'react';
import { createPortal } from 'react-dom';
import { Toaster as Sonner, toast } from 'sonner';
import { getPopupContainer } from '../lib/portal.ts';

type ToasterProps = React.ComponentProps<typeof Sonner>;

/** The page's one toaster. Toasts are raised with `toast(...)`, which the kit passes on. */
export function Toaster(props: ToasterProps) {
  return createPortal(
    <Sonner
      className="qm-toaster qm-group"
      toastOptions={{
        classNames: {
          toast:
            'group-[.qm-toaster]:qm-bg-background group-[.qm-toaster]:qm-text-foreground group-[.qm-toaster]:qm-border-border group-[.qm-toaster]:qm-shadow-lg',
          description: 'group-[.qm-toaster]:qm-text-muted-foreground',
          actionButton: 'group-[.qm-toaster]:qm-bg-primary group-[.qm-toaster]:qm-text-primary-foreground',
          cancelButton: 'group-[.qm-toaster]:qm-bg-muted group-[.qm-toaster]:qm-text-muted-foreground',
        },
      }}
      {...props}
    />,
    getPopupContainer(),
  );
}

export { toast };
