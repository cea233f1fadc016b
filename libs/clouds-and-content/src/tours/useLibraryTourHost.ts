import { useEffect, useMemo, useRef, useState } from 'react';
import { LIBRARY_AREA, libraryFacts, tourCloudAndBook, type LibraryFacts } from '../model/libraryTour';
import type { CloudWithBooks } from '../model/specialClouds';
import { setTourCloudId, type LibraryTourActions } from './libraryTourPieces';

interface HostEntry {
  actions: LibraryTourActions;
  facts: LibraryFacts;
}

let mounted: HostEntry | undefined;
const listeners = new Set<() => void>();

/** Calls the listener whenever the home page comes or goes for the tours. */
export function subscribeLibraryTourHost(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Told only when the page comes or goes, not when a new entry with new facts replaces the last.
let told = false;
const tellIfChanged = () => {
  if (!!mounted === told) return;
  told = !!mounted;
  for (const listener of [...listeners]) listener();
};

/** The library's tour area while the home page shows its clouds. */
export function libraryTourHost(area: string): HostEntry | undefined {
  return area === LIBRARY_AREA ? mounted : undefined;
}

/**
 * Offers the home page to the guided tours while its clouds show: the facts the gates read, and
 * the tour's cloud shown open on request. Answers the cloud the page should show open for the tour.
 */
export function useLibraryTourHost(cards: readonly CloudWithBooks[], showing: boolean): string | undefined {
  const [openCloudId, setOpenCloudId] = useState<string | undefined>();
  const latest = useRef(cards);
  latest.current = cards;

  const facts = useMemo(() => libraryFacts(cards), [cards]);
  const actions = useMemo<LibraryTourActions>(
    () => ({
      openTourCloud: () => {
        const id = tourCloudAndBook(latest.current)?.cloudId ?? latest.current[0]?.id;
        setTourCloudId(id);
        setOpenCloudId(id);
      },
      closeTourCloud: () => {
        setTourCloudId(undefined);
        setOpenCloudId(undefined);
      },
    }),
    [],
  );

  useEffect(() => {
    if (!showing) return undefined;
    const entry: HostEntry = { actions, facts };
    mounted = entry;
    queueMicrotask(tellIfChanged);
    return () => {
      if (mounted !== entry) return;
      mounted = undefined;
      queueMicrotask(tellIfChanged);
    };
  }, [showing, actions, facts]);

  // Leaving the page lets the next visit follow the saved layout.
  useEffect(() => () => setTourCloudId(undefined), []);
  return openCloudId;
}
