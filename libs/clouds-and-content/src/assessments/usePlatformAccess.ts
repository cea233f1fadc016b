import { buildValues } from '@quillmere/common';
import { authSelectors, useAppSelector } from '@quillmere/state';
import { useMemo } from 'react';
import type { PlatformAccess } from './platformRequests';

export interface SignedInViewer {
  access: Omit<PlatformAccess, 'signal'>;
  userId: string | undefined;
  role: string | undefined;
}

/** The signed-in user and how the assessment views reach the platform for them. */
export function useSignedInViewer(): SignedInViewer {
  const user = useAppSelector(authSelectors.getUser);
  const apiOrigin = buildValues.USE_ABSOLUTE_PATH || window.location.origin;
  return useMemo(
    () => ({ access: { apiOrigin, accessToken: user.access_token }, userId: user.id, role: user.role }),
    [apiOrigin, user.access_token, user.id, user.role],
  );
}
