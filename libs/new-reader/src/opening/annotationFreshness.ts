import { useEffect, useRef } from 'react';

export const DEFAULT_DELTA_INTERVAL_SEC = 30;

/**
 * How often to ask for the annotation delta, or undefined for no timer: the poll runs only
 * while the window has focus and once a first load has set the server's time mark, since a
 * delta without a mark would be a full load.
 */
export function annotationPollMs(focused: boolean, intervalSec: number | undefined, serverMillisec: number | undefined): number | undefined {
  const seconds = intervalSec ?? DEFAULT_DELTA_INTERVAL_SEC;
  if (!focused || serverMillisec === undefined || !(seconds > 0)) return undefined;
  return seconds * 1000;
}

/** Keeps the open book's annotations fresh: a delta on every focus, and every interval while focused. */
export function useAnnotationFreshness(
  focused: boolean,
  intervalSec: number | undefined,
  serverMillisec: number | undefined,
  requestDelta: () => void,
): void {
  const request = useRef(requestDelta);
  request.current = requestDelta;
  const wasFocused = useRef(focused);

  useEffect(() => {
    if (focused && !wasFocused.current) request.current();
    wasFocused.current = focused;
  }, [focused]);

  const every = annotationPollMs(focused, intervalSec, serverMillisec);
  useEffect(() => {
    if (every === undefined) return undefined;
    const timer = setInterval(() => request.current(), every);
    return () => clearInterval(timer);
  }, [every]);
}
