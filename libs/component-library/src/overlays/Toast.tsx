import * as React from 'react';
import { createPortal } from 'react-dom';
import { Button, cn } from '@quillmere/ui';
import { X } from 'lucide-react';
import { ensureRootElement } from './portalRoot.ts';
import { Collapse } from '../transitions/Collapse.tsx';

export const TOAST_ROOT_ID = 'toast-root';
/** How long a timed-out toast stays in the page after it has closed, so its collapse can finish. */
export const TOAST_REMOVE_DELAY_MS = 500;

export type ToastVariant = 'primary' | 'secondary' | 'success' | 'danger' | 'warning' | 'info' | 'light' | 'dark';

/** The theme's colour of each variant, as the stripe along a toast's edge or a body's background. */
const STRIPES: Record<ToastVariant, string> = {
  primary: 'qm-border-l-primary',
  secondary: 'qm-border-l-secondary',
  success: 'qm-border-l-emerald-500',
  danger: 'qm-border-l-destructive',
  warning: 'qm-border-l-amber-400',
  info: 'qm-border-l-sky-500',
  light: 'qm-border-l-border',
  dark: 'qm-border-l-dark',
};
const BODIES: Record<ToastVariant, string> = {
  primary: 'qm-bg-primary qm-text-primary-foreground',
  secondary: 'qm-bg-secondary qm-text-secondary-foreground',
  success: 'qm-bg-emerald-50',
  danger: 'qm-bg-destructive qm-text-destructive-foreground',
  warning: 'qm-bg-amber-50',
  info: 'qm-bg-sky-50',
  light: 'qm-bg-light-100',
  dark: 'qm-bg-dark qm-text-white',
};
/** Where toasts stack when the caller gives no place of its own: centred at the bottom. */
const DEFAULT_ROOT_CLASSES = 'qm-pointer-events-none qm-fixed qm-inset-x-0 qm-bottom-4 qm-z-[60] qm-flex qm-flex-col qm-items-center qm-gap-2 qm-px-4';

export interface ToastProps {
  title?: React.ReactNode;
  message?: React.ReactNode;
  variant?: ToastVariant;
  bodyVariant?: ToastVariant;
  progress?: number;
  timeout?: number;
  onTimeout?: () => void;
  onClose?: () => void;
  rootElementId?: string;
  rootClassName?: string;
  className?: string;
  children?: React.ReactNode;
}

export function ToastHeader({ className, ...props }: React.HTMLAttributes<HTMLDivElement>) {
  return <div className={cn('toast-header qm-flex qm-items-center qm-gap-2 qm-border-b qm-px-3 qm-py-2 qm-text-sm', className)} {...props} />;
}

export function ToastBody({ className, ...props }: React.HTMLAttributes<HTMLDivElement>) {
  return <div className={cn('toast-body qm-px-3 qm-py-2 qm-text-sm', className)} {...props} />;
}

export function Toast({
  title,
  message,
  variant,
  bodyVariant,
  progress,
  timeout,
  onTimeout,
  onClose,
  rootElementId = TOAST_ROOT_ID,
  rootClassName,
  className,
  children,
}: ToastProps) {
  const [open, setOpen] = React.useState(false);
  const [removed, setRemoved] = React.useState(false);
  const onTimeoutRef = React.useRef(onTimeout);
  onTimeoutRef.current = onTimeout;

  // Opening two frames after mounting lets the collapsed state reach the screen first, so the
  // opening transition is visible.
  React.useEffect(() => {
    let second = 0;
    const first = requestAnimationFrame(() => {
      second = requestAnimationFrame(() => setOpen(true));
    });
    return () => {
      cancelAnimationFrame(first);
      cancelAnimationFrame(second);
    };
  }, []);

  React.useEffect(() => {
    if (timeout === undefined) return;
    let removeTimer: ReturnType<typeof setTimeout> | undefined;
    const closeTimer = setTimeout(() => {
      setOpen(false);
      removeTimer = setTimeout(() => {
        setRemoved(true);
        onTimeoutRef.current?.();
      }, TOAST_REMOVE_DELAY_MS);
    }, timeout);
    return () => {
      clearTimeout(closeTimer);
      if (removeTimer) clearTimeout(removeTimer);
    };
  }, [timeout]);

  if (removed) return null;

  return createPortal(
    <Collapse isOpen={open}>
      <div
        role="alert"
        aria-live="assertive"
        aria-atomic="true"
        className={cn(
          'toast show qm-pointer-events-auto qm-w-80 qm-max-w-full qm-overflow-hidden qm-rounded-md qm-border qm-border-l-4 qm-bg-background qm-text-foreground qm-shadow-lg',
          variant ? STRIPES[variant] : 'qm-border-l-primary',
          className,
        )}
      >
        {(title !== undefined || onClose) && (
          <ToastHeader>
            <strong className="qm-mr-auto qm-font-semibold">{title}</strong>
            {onClose && (
              <Button variant="ghost" size="icon" className="qm-h-6 qm-w-6" aria-label="Close" onClick={onClose}>
                <X aria-hidden />
              </Button>
            )}
          </ToastHeader>
        )}
        <ToastBody className={cn(bodyVariant && BODIES[bodyVariant])}>
          {message}
          {children}
          {progress !== undefined && (
            <div
              className="progress qm-mt-2 qm-h-1.5 qm-overflow-hidden qm-rounded-full qm-bg-primary/15"
              role="progressbar"
              aria-valuenow={progress}
              aria-valuemin={0}
              aria-valuemax={100}
            >
              <div className="progress-bar qm-h-full qm-bg-primary" style={{ width: `${progress}%` }} />
            </div>
          )}
        </ToastBody>
      </div>
    </Collapse>,
    ensureRootElement(rootElementId, rootClassName ?? DEFAULT_ROOT_CLASSES),
  );
}
