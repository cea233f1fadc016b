import { useRef } from 'react';
import { dequal } from 'dequal';

/** Answers the previous value while the new one is deeply equal, so effects keyed on it do not rerun. */
export function useDeepCompareMemoize<T>(value: T): T {
  const ref = useRef<T>(value);
  if (!dequal(ref.current, value)) ref.current = value;
  return ref.current;
}
