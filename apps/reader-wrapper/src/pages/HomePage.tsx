import { CloudsPage } from '@quillmere/clouds-and-content';
import { useQuillmereAuth } from '@quillmere/common';
import { App } from '@quillmere/rest-client';
import { TourOffer, useTour } from '@quillmere/tour';
import { useCallback } from 'react';
import { appVersion } from '../environment';
import type { Refresh } from '../frame/useRefresh';

/**
 * The home route: the signed-in user's clouds. The page retries with the frame's refresh of
 * people, clouds and books, and signs out through the sign-in session.
 */
const uploadFile = (request: unknown) => App.uploadFile(request as Parameters<typeof App.uploadFile>[0]);

export function HomePage({ refresh }: { refresh: Refresh }) {
  const { logout } = useQuillmereAuth();
  const retry = useCallback(() => refresh(), [refresh]);
  const signOut = useCallback(() => void logout(), [logout]);
  const { openList } = useTour();
  return <CloudsPage refresh={retry} logout={signOut} uploadFile={uploadFile} version={appVersion} openTours={openList} tourOffer={TourOffer} />;
}
