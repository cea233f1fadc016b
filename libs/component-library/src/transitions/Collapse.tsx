import * as React from 'react';
import { cn } from '@quillmere/ui';
import { FADE_MS, useFadePresence } from '../overlays/useFadePresence.ts';

export interface TransitionProps {
  timeout?: number;
  /** Animate the first showing too, not only later changes. */
  appear?: boolean;
  /** Take the children out of the page while hidden instead of only hiding them. */
  remove?: boolean;
  className?: string;
  children?: React.ReactNode;
}

/**
 * Shared by Collapse and Fade: the element stays mounted through its closing transition and,
 * unless `remove` is set, stays in the page (hidden) afterwards.
 */
function useTransition(open: boolean, timeout: number, appear: boolean) {
  const first = React.useRef(true);
  const animate = appear || !first.current;
  React.useEffect(() => {
    first.current = false;
  }, []);
  return useFadePresence(open, timeout, animate);
}

export function Collapse({ isOpen, timeout = FADE_MS, appear = false, remove = false, className, children }: TransitionProps & { isOpen: boolean }) {
  const { mounted, shown } = useTransition(isOpen, timeout, appear);
  if (!mounted && remove) return null;
  return (
    <div
      className={cn(shown ? 'collapse show' : mounted ? 'collapsing' : 'collapse', className)}
      style={{ transition: `height ${timeout}ms ease`, overflow: shown ? undefined : 'hidden', height: shown ? undefined : 0 }}
      aria-hidden={!shown}
    >
      {children}
    </div>
  );
}

export function Fade({ in: visible, timeout = FADE_MS, appear = false, remove = false, className, children }: TransitionProps & { in: boolean }) {
  const { mounted, shown } = useTransition(visible, timeout, appear);
  if (!mounted && remove) return null;
  return (
    <div
      className={cn('fade', shown && 'show', className)}
      style={{ transition: `opacity ${timeout}ms linear`, opacity: shown ? 1 : 0, display: mounted ? undefined : 'none' }}
    >
      {children}
    </div>
  );
}
