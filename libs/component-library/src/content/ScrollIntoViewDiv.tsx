import * as React from 'react';

export interface ScrollIntoViewDivProps extends React.HTMLAttributes<HTMLDivElement> {
  scroll: boolean;
  scrollContainerRef?: React.RefObject<HTMLElement | null>;
  scrollOptions?: { behavior?: ScrollBehavior };
}

/** When `scroll` turns true, scrolls its container so that this element sits at the container's top. */
export function ScrollIntoViewDiv({ scroll, scrollContainerRef, scrollOptions, ...props }: ScrollIntoViewDivProps) {
  const ref = React.useRef<HTMLDivElement>(null);
  React.useEffect(() => {
    const element = ref.current;
    if (!scroll || !element) return;
    const behavior = scrollOptions?.behavior ?? 'smooth';
    const container = scrollContainerRef?.current;
    if (container) {
      const top = element.getBoundingClientRect().top - container.getBoundingClientRect().top + container.scrollTop;
      container.scrollTo?.({ top, behavior });
    } else {
      element.scrollIntoView?.({ behavior, block: 'start' });
    }
  }, [scroll, scrollContainerRef, scrollOptions?.behavior]);
  return <div ref={ref} {...props} />;
}

/** While `enabled`, leaving or reloading the page asks the user to confirm. */
export function useWarnUserBeforeLeaving(enabled: boolean): void {
  React.useEffect(() => {
    if (!enabled) return;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      // Older engines show the prompt only when a return value is set.
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [enabled]);
}
