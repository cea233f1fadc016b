import { buildValues } from '@quillmere/common';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import { authSelectors, useAppSelector } from '@quillmere/state';
import { useQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { createContext, createElement, useCallback, useContext, useEffect, useMemo, type ReactNode } from 'react';
import { createNotificationsApi, type ClassNote, type NotificationsApi } from './api';
import type { Notification } from './parts';
import { notificationsUi, useNotificationsUi } from './uiState';

/** The feed is asked for again this often while the window has focus... */
export const POLL_MS = 10_000;
/** ...and counts as fresh this long. */
export const STALE_MS = 10_000;

// The user's id is part of each key, so the next person to sign in on this window never sees the last one's.
export const notificationKeys = {
  feed: (userId: string) => ['notifications', 'feed', userId] as const,
  toReview: (userId: string) => ['notifications', 'toReview', userId] as const,
};

const NotificationsApiContext = createContext<NotificationsApi | undefined>(undefined);

/** Hands a notifications client to the bells and the review dialog in place of the session's (tests, other hosts). */
export function NotificationsApiProvider({ api, children }: { api: NotificationsApi; children: ReactNode }) {
  return createElement(NotificationsApiContext.Provider, { value: api }, children);
}

interface Client {
  api: NotificationsApi;
  userId: string | undefined;
  /** Signed in: there is a token and a user to ask for. */
  ready: boolean;
}

function useNotificationsClient(): Client {
  const token = useAppSelector(authSelectors.getAccessToken);
  const userId = useAppSelector((state) => authSelectors.getUser(state).id) || undefined;
  const given = useContext(NotificationsApiContext);
  const api = useMemo(
    () => given ?? createNotificationsApi({ origin: buildValues.USE_ABSOLUTE_PATH, fetch: (url, init) => vessaFetch(url, init), token: () => token }),
    [given, token],
  );
  return { api, userId, ready: !!token && !!userId };
}

interface Poll {
  users: number;
  stop(): void;
}

const polls = new WeakMap<QueryClient, Map<string, Poll>>();

/**
 * One poll per user however many bells are mounted: every ten seconds while the window has focus,
 * and on coming back to the window when the feed is older than ten seconds. (The query library's
 * own interval runs once per component, and its focus is the page's visibility, which does not
 * change when the user switches to another program.)
 */
function startPoll(client: QueryClient, userId: string): Poll {
  const queryKey = notificationKeys.feed(userId);
  const tick = () => {
    if (document.hasFocus()) void client.refetchQueries({ queryKey, exact: true, type: 'active' });
  };
  const onFocus = () => void client.refetchQueries({ queryKey, exact: true, type: 'active', stale: true });
  const timer = setInterval(tick, POLL_MS);
  window.addEventListener('focus', onFocus);
  return {
    users: 0,
    stop() {
      clearInterval(timer);
      window.removeEventListener('focus', onFocus);
    },
  };
}

function joinPoll(client: QueryClient, userId: string): () => void {
  let byUser = polls.get(client);
  if (!byUser) polls.set(client, (byUser = new Map()));
  let poll = byUser.get(userId);
  if (!poll) byUser.set(userId, (poll = startPoll(client, userId)));
  const joined = poll;
  joined.users += 1;
  return () => {
    joined.users -= 1;
    if (joined.users > 0) return;
    joined.stop();
    if (byUser.get(userId) === joined) byUser.delete(userId);
  };
}

export interface NotificationsState {
  items: Notification[];
  /** The bell's number on the home page. */
  activeCount: number;
  /** The first load failed and nothing was loaded before. */
  failed: boolean;
  /** When the feed shown was loaded (milliseconds since the epoch), 0 before it was. */
  updatedAt: number;
  panelOpen: boolean;
  /** Opens the bell's list (fetching the feed afresh, then telling the server it was seen) or closes it. */
  setPanelOpen(open: boolean, bookId?: string): void;
  reviewOpen: boolean;
  setReviewOpen(open: boolean, cloudId?: string): void;
  /** Loaded only while the review dialog is open; undefined until they arrive. */
  notesToReview: ClassNote[] | undefined;
  notesToReviewFailed: boolean;
  reviewCloudId: string | undefined;
  refresh(): Promise<void>;
  /** Loads the notes to review again; answers whether that worked. */
  refreshNotesToReview(): Promise<boolean>;
}

const NO_ITEMS: Notification[] = [];

/** The signed-in user's notifications and the review list, shared by every bell and "To review" of the window. */
export function useNotifications(): NotificationsState {
  const { api, userId, ready } = useNotificationsClient();
  const client = useQueryClient();
  const ui = useNotificationsUi();
  const user = userId ?? '';

  useEffect(() => notificationsUi.forUser(userId), [userId]);
  useEffect(() => (ready && userId ? joinPoll(client, userId) : undefined), [client, ready, userId]);

  const feed = useQuery({ queryKey: notificationKeys.feed(user), queryFn: () => api.feed(), enabled: ready, staleTime: STALE_MS, retry: 1 });
  const toReview = useQuery({
    queryKey: notificationKeys.toReview(user),
    queryFn: () => api.notesToReview(),
    enabled: ready && ui.reviewOpen,
    staleTime: 0,
    retry: 1,
  });

  const setPanelOpen = useCallback(
    (open: boolean, bookId?: string) => {
      notificationsUi.setPanelOpen(open);
      if (!open || !ready) return;
      // Marked seen only once the list shows what the server has now.
      client
        .fetchQuery({ queryKey: notificationKeys.feed(user), queryFn: () => api.feed(), staleTime: 0, retry: 1 })
        .then(() => api.seen(bookId))
        .catch(() => {});
    },
    [api, client, ready, user],
  );
  const refresh = useCallback(() => client.invalidateQueries({ queryKey: notificationKeys.feed(user), exact: true }), [client, user]);
  const refreshNotesToReview = useCallback(
    () =>
      client
        .fetchQuery({ queryKey: notificationKeys.toReview(user), queryFn: () => api.notesToReview(), staleTime: 0, retry: 1 })
        .then(
          () => true,
          () => false,
        ),
    [api, client, user],
  );

  return {
    items: feed.data?.items ?? NO_ITEMS,
    activeCount: feed.data?.activeCount ?? 0,
    failed: feed.isError && feed.data === undefined,
    updatedAt: feed.dataUpdatedAt,
    panelOpen: ui.panelOpen,
    setPanelOpen,
    reviewOpen: ui.reviewOpen,
    setReviewOpen: notificationsUi.setReviewOpen,
    // Each opening of the dialog shows the list as the server has it now, never an older copy.
    notesToReview: ui.reviewOpen && toReview.isFetchedAfterMount ? toReview.data : undefined,
    notesToReviewFailed: toReview.isError && toReview.data === undefined,
    reviewCloudId: ui.reviewCloudId,
    refresh,
    refreshNotesToReview,
  };
}

/** Loads the feed and the notes to review again, after a note was decided somewhere else. */
export function useRefreshNotifications(): () => Promise<void> {
  const client = useQueryClient();
  const { userId } = useNotificationsClient();
  return useCallback(async () => {
    if (!userId) return;
    await Promise.all([
      client.invalidateQueries({ queryKey: notificationKeys.feed(userId), exact: true }),
      client.invalidateQueries({ queryKey: notificationKeys.toReview(userId), exact: true }),
    ]);
  }, [client, userId]);
}

/**
 * Marks the news about a highlight read once its card or thread is open; the feed loads again when
 * any was. A failure leaves the news for the next time the highlight is opened.
 */
export function useReadNotificationsFor(): (target: { annotationId: string }) => void {
  const client = useQueryClient();
  const { api, userId, ready } = useNotificationsClient();
  return useCallback(
    ({ annotationId }) => {
      if (!ready || !userId || !annotationId) return;
      api
        .read(annotationId)
        .then((updated) => (updated > 0 ? client.invalidateQueries({ queryKey: notificationKeys.feed(userId), exact: true }) : undefined))
        .catch(() => {});
    },
    [api, client, ready, userId],
  );
}
