import { useSyncExternalStore } from 'react';

/*
 * Whether a guided tour runs now. The tours live above the reader; the frame tells the reader, so
 * the reader asks about its practice notes only once no tour is on screen.
 */
let running = false;
const listeners = new Set<() => void>();

export function setReaderToursRunning(value: boolean): void {
  if (running === value) return;
  running = value;
  for (const listener of [...listeners]) listener();
}

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
};

export function useReaderToursRunning(): boolean {
  return useSyncExternalStore(subscribe, () => running);
}
