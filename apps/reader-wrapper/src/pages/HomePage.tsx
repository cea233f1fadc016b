import { CloudsPage } from '@quillmere/clouds-and-content';
import { useQuillmereAuth } from '@quillmere/common';
import { useCallback } from 'react';
import { appVersion } from '../environment';
import type { Refresh } from '../frame/useRefresh';

/**
 * The home route: the signed-in user's clouds. The page retries with the frame's refresh of
 * people, clouds and books, and signs out through the sign-in session.
 */
export function HomePage({ refresh }: { refresh: Refresh }) {
  const { logout } = useQuillmereAuth();
  const retry = useCallback(() => void refresh(), [refresh]);
  const signOut = useCallback(() => void logout(), [logout]);
  return <CloudsPage refresh={retry} logout={signOut} version={appVersion} />;
}
