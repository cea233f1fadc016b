import { useCallback, useEffect, useRef } from 'react';

/**
 * Returns a function that calls `callback` once `delayMs` have passed without another call.
 * `flush` calls at once and drops any pending call. The latest `callback` is always used, and a
 * pending call is dropped when the component unmounts.
 */
export function useDebouncedCallback<A extends unknown[]>(callback: (...args: A) => void, delayMs: number) {
  const callbackRef = useRef(callback);
  const timerRef = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  callbackRef.current = callback;

  const cancel = useCallback(() => {
    if (timerRef.current !== undefined) clearTimeout(timerRef.current);
    timerRef.current = undefined;
  }, []);

  useEffect(() => cancel, [cancel]);

  const debounced = useCallback(
    (...args: A) => {
      cancel();
      timerRef.current = setTimeout(() => {
        timerRef.current = undefined;
        callbackRef.current(...args);
      }, delayMs);
    },
    [cancel, delayMs],
  );

  const flush = useCallback(
    (...args: A) => {
      cancel();
      callbackRef.current(...args);
    },
    [cancel],
  );

  return { debounced, flush, cancel };
}
