import * as React from 'react';
import { createPortal } from 'react-dom';
import { cn } from '@quillmere/ui';
import { ensureRootElement } from './portalRoot.ts';
import { acquireModalLock, releaseModalLock } from './modalStack.ts';
import { FADE_MS, useFadePresence } from './useFadePresence.ts';

export const MODAL_ROOT_ID = 'modal-root';

/** The dialog's greatest width by size; the class names of the older pages stay beside them. */
const WIDTHS = { sm: 'qm-max-w-sm', lg: 'qm-max-w-3xl', xl: 'qm-max-w-5xl' } as const;

export interface ModalProps {
  isOpen: boolean;
  toggle?: () => void;
  size?: 'xl' | 'lg' | 'sm';
  centered?: boolean;
  backdrop?: boolean | 'static';
  keyboard?: boolean;
  fade?: boolean;
  vertical?: boolean;
  innerRef?: React.Ref<HTMLDivElement>;
  className?: string;
  contentClassName?: string;
  children?: React.ReactNode;
  'aria-label'?: string;
  'aria-labelledby'?: string;
}

export function Modal({
  isOpen,
  toggle,
  size,
  centered = true,
  backdrop = true,
  keyboard = true,
  fade = true,
  vertical,
  innerRef,
  className,
  contentClassName,
  children,
  ...aria
}: ModalProps) {
  const { mounted, shown } = useFadePresence(isOpen, FADE_MS, fade);
  const dialogRef = React.useRef<HTMLDivElement>(null);

  // The page stays locked from the moment the modal mounts until its fade-out has finished.
  React.useEffect(() => {
    if (!mounted) return;
    acquireModalLock();
    return releaseModalLock;
  }, [mounted]);

  React.useEffect(() => {
    if (!isOpen || !keyboard) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') toggle?.();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [isOpen, keyboard, toggle]);

  React.useEffect(() => {
    if (isOpen && mounted) dialogRef.current?.focus();
  }, [isOpen, mounted]);

  if (!mounted) return null;

  const onBackdropClick = (event: React.MouseEvent<HTMLDivElement>) => {
    // Only a click on the backdrop itself closes; clicks inside the dialog bubble up here too.
    if (event.target === event.currentTarget && backdrop !== 'static') toggle?.();
  };

  return createPortal(
    <>
      {backdrop !== false && (
        <div
          className={cn(
            'modal-backdrop qm-fixed qm-inset-0 qm-z-50 qm-bg-black/60 qm-transition-opacity qm-duration-150',
            fade && 'fade',
            shown && 'show',
            shown ? 'qm-opacity-100' : 'qm-opacity-0',
          )}
        />
      )}
      <div
        ref={dialogRef}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        className={cn(
          'modal qm-fixed qm-inset-0 qm-z-50 qm-overflow-y-auto qm-outline-none qm-transition-opacity qm-duration-150',
          fade && 'fade',
          shown && 'show',
          shown ? 'qm-opacity-100' : 'qm-opacity-0',
          className,
        )}
        style={{ display: 'block' }}
        onClick={onBackdropClick}
        {...aria}
      >
        <div
          className={cn(
            'modal-dialog qm-pointer-events-none qm-mx-auto qm-my-8 qm-w-full qm-px-4',
            size ? WIDTHS[size] : 'qm-max-w-lg',
            size && `modal-${size}`,
            centered && 'modal-dialog-centered qm-flex qm-min-h-[calc(100%-4rem)] qm-items-center',
            vertical && 'modal-dialog-vertical',
          )}
        >
          <div
            ref={innerRef}
            className={cn(
              'modal-content qm-pointer-events-auto qm-flex qm-w-full qm-flex-col qm-rounded-lg qm-border qm-bg-background qm-text-foreground qm-shadow-lg',
              contentClassName,
            )}
          >
            {children}
          </div>
        </div>
      </div>
    </>,
    ensureRootElement(MODAL_ROOT_ID),
  );
}

function part(base: string, name: string) {
  const Part = ({ className, ...props }: React.HTMLAttributes<HTMLDivElement>) => (
    <div className={cn(base, className)} {...props} />
  );
  Part.displayName = name;
  return Part;
}

export const ModalHeader = part('modal-header qm-flex qm-items-center qm-justify-between qm-gap-4 qm-border-b qm-px-6 qm-py-4', 'ModalHeader');
export const ModalBody = part('modal-body qm-px-6 qm-py-4', 'ModalBody');
export const ModalFooter = part('modal-footer qm-flex qm-flex-wrap qm-justify-end qm-gap-2 qm-border-t qm-px-6 qm-py-4', 'ModalFooter');
export const ModalCard = part('modal-card card qm-rounded-lg qm-border qm-bg-card qm-p-4', 'ModalCard');

export function ModalTitle({ className, ...props }: React.HTMLAttributes<HTMLHeadingElement>) {
  return <h4 className={cn('modal-title qm-text-lg qm-font-semibold qm-leading-tight', className)} {...props} />;
}
