import { CloudsPage, type NotesToReview } from '@quillmere/clouds-and-content';
import { useQuillmereAuth } from '@quillmere/common';
import { NotificationBell, setNotesReviewOpen, toReviewByCloud, useNotifications } from '@quillmere/new-reader';
import { App } from '@quillmere/rest-client';
import { TourOffer, useTour } from '@quillmere/tour';
import { useCallback, useMemo } from 'react';
import { appVersion } from '../environment';
import type { Refresh } from '../frame/useRefresh';

/**
 * The home route: the signed-in user's clouds. The page retries with the frame's refresh of
 * people, clouds and books, and signs out through the sign-in session.
 */
const uploadFile = (request: unknown) => App.uploadFile(request as Parameters<typeof App.uploadFile>[0]);

const openReview = (cloudId: string) => setNotesReviewOpen(true, cloudId);

export function HomePage({ refresh }: { refresh: Refresh }) {
  const { logout } = useQuillmereAuth();
  const retry = useCallback(() => refresh(), [refresh]);
  const signOut = useCallback(() => void logout(), [logout]);
  const { openList } = useTour();
  const { items } = useNotifications();
  const notesToReview = useMemo<NotesToReview>(() => ({ waiting: toReviewByCloud(items), open: openReview }), [items]);
  return (
    <CloudsPage
      refresh={retry}
      logout={signOut}
      uploadFile={uploadFile}
      version={appVersion}
      openTours={openList}
      tourOffer={TourOffer}
      bell={<NotificationBell tourTarget="library.notifications" />}
      notesToReview={notesToReview}
    />
  );
}
