import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from '@quillmere/ui';
import { forwardRef, useEffect, useState, type ComponentPropsWithoutRef } from 'react';
import { LIST_START_MS, useTourInternals } from './tourContext';

const HIDING = '[data-hide-tour-help], [data-tour-ui]:not([data-tour-ui="pill"])';

/** The slim tab on the right edge; an invisible strip on its inner side widens what a press hits. */
export const EdgeTab = forwardRef<HTMLButtonElement, ComponentPropsWithoutRef<'button'> & { bottom: number; right: number }>(function EdgeTab({ bottom, right, ...rest }, ref) {
  return (
    <button ref={ref} type="button" aria-label="Help and tours" className="qm-tour-tab" style={{ bottom, right }} data-tour-help="" {...rest}>
      <span aria-hidden="true">?</span>
    </button>
  );
});

function useHidden(): boolean {
  const [hidden, setHidden] = useState(() => !!document.querySelector(HIDING));
  useEffect(() => {
    const check = () => setHidden(!!document.querySelector(HIDING));
    const observer = new MutationObserver(check);
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['data-hide-tour-help', 'data-tour-ui'] });
    check();
    return () => observer.disconnect();
  }, []);
  return hidden;
}

/** Width of a visible scrollbar of the page at the tab's height. */
function scrollbarWidth(): number {
  const root = document.documentElement;
  return root.scrollHeight > root.clientHeight ? Math.max(0, window.innerWidth - root.clientWidth) : 0;
}

/** The help tab and its menu: a paused run, the page's own tour, and all tours. */
export function TourHelp() {
  const tour = useTourInternals();
  const hidden = useHidden();
  if (hidden) return null;
  const paused = tour.run?.paused;
  const here = tour.pageTours.filter((entry) => tour.mounted(entry.area));
  const page = here.find((entry) => tour.canRun(entry.run));
  // The page decides the height (the reader's bottom bar), even where none of its tours applies.
  const bottom = here[0]?.bottom ?? 16;
  const startLater = (id: string) => setTimeout(() => tour.start(id), LIST_START_MS);
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>
        <EdgeTab bottom={bottom} right={scrollbarWidth()} />
      </DropdownMenuTrigger>
      <DropdownMenuContent side="left" align="end" className="qm-tour-menu">
        {paused && (
          <>
            <DropdownMenuItem disabled={!tour.mounted(paused.area)} onSelect={tour.resume}>
              Carry on with the tour
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={tour.stop}>End the paused tour</DropdownMenuItem>
            <DropdownMenuSeparator />
          </>
        )}
        {page && <DropdownMenuItem onSelect={() => startLater(page.run)}>{page.label}</DropdownMenuItem>}
        <DropdownMenuItem onSelect={() => setTimeout(tour.openList, 0)}>All tours…</DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
