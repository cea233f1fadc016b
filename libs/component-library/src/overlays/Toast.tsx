import * as React from 'react';
import { createPortal } from 'react-dom';
import { cn } from '@quillmere/ui';
import { ensureRootElement } from './portalRoot.ts';
import { Collapse } from '../transitions/Collapse.tsx';

export const TOAST_ROOT_ID = 'toast-root';
/** How long a timed-out toast stays in the page after it has closed, so its collapse can finish. */
export const TOAST_REMOVE_DELAY_MS = 500;

export type ToastVariant = 'primary' | 'secondary' | 'success' | 'danger' | 'warning' | 'info' | 'light' | 'dark';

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
  return <div className={cn('toast-header', className)} {...props} />;
}

export function ToastBody({ className, ...props }: React.HTMLAttributes<HTMLDivElement>) {
  return <div className={cn('toast-body', className)} {...props} />;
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
      <div role="alert" aria-live="assertive" aria-atomic="true" className={cn('toast show', variant && `bg-${variant}`, className)}>
        {(title !== undefined || onClose) && (
          <ToastHeader>
            <strong className="me-auto">{title}</strong>
            {onClose && <button type="button" className="btn-close" aria-label="Close" onClick={onClose} />}
          </ToastHeader>
        )}
        <ToastBody className={cn(bodyVariant && `bg-${bodyVariant}`)}>
          {message}
          {children}
          {progress !== undefined && (
            <div className="progress" role="progressbar" aria-valuenow={progress} aria-valuemin={0} aria-valuemax={100}>
              <div className="progress-bar" style={{ width: `${progress}%` }} />
            </div>
          )}
        </ToastBody>
      </div>
    </Collapse>,
    ensureRootElement(rootElementId, rootClassName),
  );
}
