import { createDeepLinkNavigator } from '@quillmere/reader-links';
import { useEffect, useMemo, useRef } from 'react';
import type { DeepLinkSource } from '../hosts/appHost';

/**
 * Opens reader links from the system in the router. A link that arrives before the first load is
 * held until the frame is bootstrapped; after the first load and after every refresh that shows
 * progress, the native slot is asked for a link that is still waiting there.
 */
export function useDeepLinks(source: DeepLinkSource | null, isBootstrapped: boolean, refreshing: boolean, navigate: (path: string) => void): void {
  const bootstrapped = useRef(isBootstrapped);
  bootstrapped.current = isBootstrapped;
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;

  const navigator = useMemo(
    () =>
      source &&
      createDeepLinkNavigator({
        navigate: (path) => navigateRef.current(path),
        getPendingDeepLink: () => source.getPendingDeepLink(),
        isBootstrapped: () => bootstrapped.current,
      }),
    [source],
  );

  useEffect(() => {
    if (!source || !navigator) return undefined;
    let stop: (() => void) | undefined;
    let disposed = false;
    source.listen((link) => navigator.receive(link)).then(
      (unlisten) => (disposed ? unlisten() : (stop = unlisten)),
      () => {},
    );
    return () => {
      disposed = true;
      stop?.();
    };
  }, [source, navigator]);

  useEffect(() => {
    if (isBootstrapped) navigator?.bootstrapped();
  }, [isBootstrapped, navigator]);

  useEffect(() => {
    if (isBootstrapped && !refreshing) void navigator?.checkPending();
  }, [isBootstrapped, refreshing, navigator]);
}
