import { useEffect, useState } from 'react';

/** The value as it was `ms` milliseconds after it last changed: what a search field's results follow. */
export function useDebouncedValue<T>(value: T, ms: number): T {
  const [held, setHeld] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setHeld(value), ms);
    return () => clearTimeout(timer);
  }, [value, ms]);
  return held;
}
