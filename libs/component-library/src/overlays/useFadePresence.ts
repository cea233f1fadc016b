import { useEffect, useState } from 'react';

/** How long the older kit's fades and collapses take. */
export const FADE_MS = 150;

/**
 * Keeps an element mounted while it fades out. `mounted` follows `open` at once on opening and
 * `durationMs` later on closing; `shown` turns on a frame after mounting so that the transition
 * from hidden to shown actually runs.
 */
export function useFadePresence(open: boolean, durationMs: number = FADE_MS, animate = true) {
  const [mounted, setMounted] = useState(open);
  const [shown, setShown] = useState(open && !animate);

  useEffect(() => {
    if (open) {
      setMounted(true);
      if (!animate) {
        setShown(true);
        return;
      }
      const frame = requestAnimationFrame(() => setShown(true));
      return () => cancelAnimationFrame(frame);
    }
    setShown(false);
    if (!animate) {
      setMounted(false);
      return;
    }
    const timer = setTimeout(() => setMounted(false), durationMs);
    return () => clearTimeout(timer);
  }, [open, durationMs, animate]);

  return { mounted, shown };
}
