import { useSyncExternalStore } from 'react';

/** The bell's list and the review dialog: one copy for the whole window, shared by every bell and "To review". */
export interface NotificationsUi {
  panelOpen: boolean;
  reviewOpen: boolean;
  /** The cloud whose "To review" opened the dialog. */
  reviewCloudId: string | undefined;
}

const CLOSED: NotificationsUi = { panelOpen: false, reviewOpen: false, reviewCloudId: undefined };

let state: NotificationsUi = CLOSED;
let owner: string | undefined;
const listeners = new Set<() => void>();

function set(next: NotificationsUi) {
  if (next.panelOpen === state.panelOpen && next.reviewOpen === state.reviewOpen && next.reviewCloudId === state.reviewCloudId) return;
  state = next;
  for (const listener of listeners) listener();
}

export const notificationsUi = {
  get: (): NotificationsUi => state,
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
  setPanelOpen(open: boolean) {
    set({ ...state, panelOpen: open });
  },
  /** Opens the review dialog, for a cloud's "To review" with its id, closing the bell's list; or closes it. */
  setReviewOpen(open: boolean, cloudId?: string) {
    set(open ? { panelOpen: false, reviewOpen: true, reviewCloudId: cloudId } : { ...state, reviewOpen: false, reviewCloudId: undefined });
  },
  /**
   * The next person to sign in on this window starts with everything closed. The first user seen
   * keeps what was opened before any component knew who it was for (a dialog opened from a
   * button that does not read the feed).
   */
  forUser(userId: string | undefined) {
    if (userId === owner) return;
    const switched = owner !== undefined;
    owner = userId;
    if (switched) set(CLOSED);
  },
};

export const setNotesReviewOpen = (open: boolean, cloudId?: string) => notificationsUi.setReviewOpen(open, cloudId);

export function useNotificationsUi(): NotificationsUi {
  return useSyncExternalStore(notificationsUi.subscribe, notificationsUi.get, notificationsUi.get);
}
