import { useEffect, useState } from 'react';
import { isVessa } from '@quillmere/vessa-api';
import { areaLogger } from '../logger/qmLogger';

const logger = areaLogger('Online State');

/** The part of the fetch wrapper that keeps the shell's online state. */
export interface FetchWrapperOnlineState {
  getIsOnline(): boolean;
  subscribeToOnlineState(listener: (isOnline: boolean) => void): () => void;
  verifyOnlineStatus(): Promise<boolean>;
}

export type FetchWrapperLoader = () => Promise<FetchWrapperOnlineState>;

let loader: FetchWrapperLoader | undefined;
let loading: Promise<FetchWrapperOnlineState | undefined> | undefined;
let loaded: FetchWrapperOnlineState | undefined;

/**
 * Tells the helpers how to load the fetch wrapper. The fetch wrapper belongs
 * to the data layer, above this package, so the application hands over a lazy
 * import instead of this package importing it.
 */
export function setFetchWrapperLoader(next: FetchWrapperLoader | undefined): void {
  loader = next;
  loading = undefined;
  loaded = undefined;
}

/** Loads the fetch wrapper once for all callers; a failure is logged and leaves none. */
function loadFetchWrapper(): Promise<FetchWrapperOnlineState | undefined> {
  loading ??= (loader ? loader() : Promise.reject(new Error('No fetch wrapper loader is set')))
    .then((module) => (loaded = module))
    .catch((error: unknown) => {
      logger.warn('Failed to load the fetch wrapper:', error);
      return undefined;
    });
  return loading;
}

const browserOnline = () => (typeof navigator === 'undefined' ? true : navigator.onLine);

/** The current online state without waiting: the fetch wrapper's inside the shell once loaded, else the browser's. */
export function checkIsOnline(): boolean {
  return isVessa() && loaded ? loaded.getIsOnline() : browserOnline();
}

/** Inside the shell, asks the platform whether it is reachable; in a browser, the browser's flag. */
export async function verifyOnlineStatus(): Promise<boolean> {
  if (!isVessa()) return browserOnline();
  const fetchWrapper = await loadFetchWrapper();
  return fetchWrapper ? fetchWrapper.verifyOnlineStatus() : browserOnline();
}

/** Whether the client is online, updated as the state changes. */
export function useIsOnline(): boolean {
  const [isOnline, setIsOnline] = useState(checkIsOnline);

  useEffect(() => {
    let active = true;
    let unsubscribe: (() => void) | undefined;
    const onOffline = () => setIsOnline(false);
    const onOnline = () => setIsOnline(true);
    // A lost network is news in both hosts; coming back is trusted only from the fetch wrapper's check.
    window.addEventListener('offline', onOffline);
    const followBrowser = () => window.addEventListener('online', onOnline);

    if (isVessa()) {
      void loadFetchWrapper().then((fetchWrapper) => {
        if (!active) return;
        if (fetchWrapper) unsubscribe = fetchWrapper.subscribeToOnlineState((value) => active && setIsOnline(value));
        else followBrowser();
      });
    } else {
      followBrowser();
    }
    return () => {
      active = false;
      unsubscribe?.();
      window.removeEventListener('offline', onOffline);
      window.removeEventListener('online', onOnline);
    };
  }, []);

  return isOnline;
}
