import * as React from 'react';
import { createPortal } from 'react-dom';
import { cn } from '@quillmere/ui';
import { ensureRootElement } from './portalRoot.ts';
import { acquireModalLock, releaseModalLock } from './modalStack.ts';
import { FADE_MS, useFadePresence } from './useFadePresence.ts';

export const MODAL_ROOT_ID = 'modal-root';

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
      {backdrop !== false && <div className={cn('modal-backdrop', fade && 'fade', shown && 'show')} />}
      <div
        ref={dialogRef}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        className={cn('modal', fade && 'fade', shown && 'show', className)}
        style={{ display: 'block' }}
        onClick={onBackdropClick}
        {...aria}
      >
        <div
          className={cn(
            'modal-dialog',
            size && `modal-${size}`,
            centered && 'modal-dialog-centered',
            vertical && 'modal-dialog-vertical',
          )}
        >
          <div ref={innerRef} className={cn('modal-content', contentClassName)}>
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

export const ModalHeader = part('modal-header', 'ModalHeader');
export const ModalBody = part('modal-body', 'ModalBody');
export const ModalFooter = part('modal-footer', 'ModalFooter');
export const ModalCard = part('modal-card card', 'ModalCard');

export function ModalTitle({ className, ...props }: React.HTMLAttributes<HTMLHeadingElement>) {
  return <h4 className={cn('modal-title', className)} {...props} />;
}
