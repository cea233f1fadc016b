import { useEffect, useState, type RefObject } from 'react';
import type { ToolbarInsets } from './toolbarVisibility';

const NONE: ToolbarInsets = { top: 0, bottom: 0 };

/** Sub-pixel changes (rounding while a bar slides or the zoom changes) do not lay the pages out again. */
const MIN_CHANGE_PX = 0.5;

function heightOf(container: HTMLElement, className: string): number {
  const bar = container.querySelector<HTMLElement>(`.${className}`);
  return bar ? bar.getBoundingClientRect().height : 0;
}

/**
 * How far the reader's bars reach over `area` from its top and from its bottom, in pixels: none
 * while they are pinned beside it or hidden, their overlap while they lie over it.
 */
export function toolbarsCovering(area: HTMLElement): ToolbarInsets {
  const reader = area.closest('.qm-new-reader');
  const box = area.getBoundingClientRect();
  const top = reader?.querySelector('.top-toolbar')?.getBoundingClientRect();
  const bottom = reader?.querySelector('.bottom-toolbar')?.getBoundingClientRect();
  return {
    top: top ? Math.max(0, Math.min(top.bottom, box.bottom) - box.top) : 0,
    bottom: bottom ? Math.max(0, box.bottom - Math.max(bottom.top, box.top)) : 0,
  };
}

/**
 * The current heights of the top and bottom toolbars inside the reader. The bars mount and unmount
 * as they show and hide, so the reader's children are watched, and each bar found is followed by a
 * resize observer (a search bar or a wrapped title changes its height). While not enabled the
 * insets are zero and nothing is observed.
 */
export function useToolbarInsets(containerRef: RefObject<HTMLElement | null>, enabled: boolean): ToolbarInsets {
  const [insets, setInsets] = useState<ToolbarInsets>(NONE);

  useEffect(() => {
    const container = containerRef.current;
    if (!enabled || !container) {
      setInsets(NONE);
      return;
    }
    const resize = typeof ResizeObserver === 'function' ? new ResizeObserver(() => measure()) : undefined;
    const observed = new Set<Element>();

    function follow() {
      if (!resize || !container) return;
      const bars = new Set(container.querySelectorAll('.top-toolbar, .bottom-toolbar'));
      for (const bar of observed) {
        if (!bars.has(bar)) {
          resize.unobserve(bar);
          observed.delete(bar);
        }
      }
      for (const bar of bars) {
        if (!observed.has(bar)) {
          resize.observe(bar);
          observed.add(bar);
        }
      }
    }

    function measure() {
      if (!container) return;
      const next = { top: heightOf(container, 'top-toolbar'), bottom: heightOf(container, 'bottom-toolbar') };
      setInsets((held) =>
        Math.abs(held.top - next.top) < MIN_CHANGE_PX && Math.abs(held.bottom - next.bottom) < MIN_CHANGE_PX ? held : next,
      );
    }

    follow();
    measure();
    const children = new MutationObserver(() => {
      follow();
      measure();
    });
    children.observe(container, { childList: true });
    return () => {
      children.disconnect();
      resize?.disconnect();
    };
  }, [containerRef, enabled]);

  return insets;
}
