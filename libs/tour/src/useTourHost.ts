import { useEffect, useMemo, useRef } from 'react';
import { setRegisteredHost, type TourHostEntry } from './hosts';
import type { TourArea } from './types';

/**
 * Offers an area's actions and facts to the tours while the calling component is mounted. The
 * registered actions are a stable object that always calls the latest ones given.
 */
export function useTourHost<T extends Record<string, (...args: never[]) => unknown>>(area: TourArea, actions: T, facts?: unknown): void {
  const latest = useRef(actions);
  latest.current = actions;
  const stable = useMemo(
    () => new Proxy({} as T, { get: (_target, name) => (...args: never[]) => (latest.current[name as keyof T] as ((...a: never[]) => unknown) | undefined)?.(...args) }),
    [],
  );
  const entry = useRef<TourHostEntry>({ actions: stable, facts });
  entry.current.facts = facts;
  useEffect(() => {
    const held = entry.current;
    setRegisteredHost(area, held);
    return () => setRegisteredHost(area, undefined, held);
  }, [area]);
}
