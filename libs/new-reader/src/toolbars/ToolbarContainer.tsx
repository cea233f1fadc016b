import { useFadePresence } from '@quillmere/component-library';
import { cn } from '@quillmere/ui';
import { useRef, type HTMLAttributes } from 'react';

/** How long a toolbar takes to slide in or out. */
export const TOOLBAR_SLIDE_MS = 250;

export interface ToolbarContainerProps extends HTMLAttributes<HTMLDivElement> {
  isOpen: boolean;
  /** The reader's edge the bar lies along and slides out over; the top unless told. */
  edge?: 'top' | 'bottom';
}

/**
 * A toolbar lying over the reader's edge. It slides in when opened and out when closed, and is
 * taken out of the page while hidden, so a hidden bar has no height and catches no presses. A bar
 * that is open when the reader appears (pinned on a wide screen) stands there from the start: its
 * slide-in waits for a frame, which a book that is still loading can hold back for a second.
 */
export function ToolbarContainer({ isOpen, edge = 'top', className, style, children, ...rest }: ToolbarContainerProps) {
  const firstOpen = useRef(isOpen);
  const moved = useRef(false);
  if (isOpen !== firstOpen.current) moved.current = true;
  const { mounted, shown } = useFadePresence(isOpen, TOOLBAR_SLIDE_MS, moved.current);
  if (!mounted) return null;
  return (
    <div
      data-state={shown ? 'open' : 'closed'}
      className={cn('qm-absolute qm-inset-x-0 qm-z-20', edge === 'top' ? 'qm-top-0' : 'qm-bottom-0', className)}
      style={{
        transform: shown ? 'translateY(0)' : `translateY(${edge === 'top' ? '-100%' : '100%'})`,
        transition: `transform ${TOOLBAR_SLIDE_MS}ms ease-out`,
        ...style,
      }}
      {...rest}
    >
      {children}
    </div>
  );
}
