import type { TourArea } from './types';

/** A mounted area: what steps may open there, and what its gates know. */
export interface TourHostEntry {
  actions: unknown;
  facts?: unknown;
}

/** Looks an area up outside the provider (areas that keep their own host registry). */
export type TourHostSource = (area: TourArea) => TourHostEntry | undefined;

/** Calls the listener whenever an area comes or goes; gives back the way to stop. */
export type TourHostSubscribe = (listener: () => void) => () => void;

const registered = new Map<TourArea, TourHostEntry>();
const listeners = new Set<() => void>();

export const registeredHost = (area: TourArea) => registered.get(area);

export const subscribeRegisteredHosts: TourHostSubscribe = (listener) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};

export function setRegisteredHost(area: TourArea, entry: TourHostEntry | undefined, previous?: TourHostEntry): void {
  const before = registered.get(area);
  if (entry) registered.set(area, entry);
  else if (!previous || before === previous) registered.delete(area);
  if (registered.get(area) !== before) for (const listener of [...listeners]) listener();
}

// The end of the last run, for `tourShowing`.
let running = false;
let endedAt = -Infinity;

export function noteRunning(value: boolean, now = Date.now()): void {
  if (running && !value) endedAt = now;
  running = value;
}

/** A tour is on screen, or ended less than a second ago (its last press may still be arriving). */
export function tourShowing(now = Date.now()): boolean {
  return running || now - endedAt < 1000;
}

/** For panels a step points into: an outside press that lands on the tour's own cards is not outside. */
export function ignoreTourCard(target: EventTarget | null): boolean {
  return target instanceof Element && !!target.closest('[data-tour-ui]');
}
