import { useEffect } from 'react';
import type { ReaderViewPanel } from './ReaderViewProvider';

/** What a guided tour may do in reader view: the host area "readerView". */
export interface ReaderViewTourActions {
  openPanel(panel: ReaderViewPanel): void;
  closePanels(): void;
  openOwnText(): void;
  closeOwnText(): void;
  /** Read aloud's bar, armed: shown, paused and ready, without a sound. */
  showReadAloudBar(): void;
  hideReadAloudBar(): void;
}

export const READER_VIEW_TOUR_AREA = 'readerView';

const hosted = new Map<string, ReaderViewTourActions>();
const listeners = new Set<() => void>();

/** Calls the listener whenever one of the reader's tour areas opens or closes. */
export function subscribeTourHostAreas(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function tourHostsChanged(): void {
  for (const listener of [...listeners]) listener();
}

/**
 * The tour host areas open now, by name. The tour engine looks an area up when a step needs it;
 * an area that is not open (reader view closed) answers none.
 */
export function tourHostArea(name: string): ReaderViewTourActions | undefined {
  return hosted.get(name);
}

/** Offers reader view's actions to tours while it is open. */
export function useReaderViewTourHost(actions: ReaderViewTourActions): void {
  useEffect(() => {
    hosted.set(READER_VIEW_TOUR_AREA, actions);
    tourHostsChanged();
    return () => {
      if (hosted.get(READER_VIEW_TOUR_AREA) !== actions) return;
      hosted.delete(READER_VIEW_TOUR_AREA);
      tourHostsChanged();
    };
  }, [actions]);
}
