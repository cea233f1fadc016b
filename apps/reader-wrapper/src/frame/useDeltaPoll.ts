import { useEffect, useRef } from 'react';

/**
 * Asks the server for the changes of every collection at a fixed interval, but only while the
 * window has focus and once a full load has set the server's time mark (a delta from no mark
 * would ask for everything). Losing focus or a change of the interval or of the mark clears the
 * timer; a tick that arrives after that does nothing.
 */
export function useDeltaPoll(focused: boolean, intervalSec: number | undefined, serverMillisec: number | undefined, poll: () => void): void {
  const pollRef = useRef(poll);
  pollRef.current = poll;

  useEffect(() => {
    if (!focused || !intervalSec || !serverMillisec) return undefined;
    let active = true;
    const timer = setInterval(() => {
      if (active) pollRef.current();
    }, intervalSec * 1_000);
    return () => {
      active = false;
      clearInterval(timer);
    };
  }, [focused, intervalSec, serverMillisec]);
}
