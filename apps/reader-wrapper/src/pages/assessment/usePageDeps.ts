import { buildValues } from '@quillmere/common';
import { authSelectors, useAppSelector } from '@quillmere/state';
import { useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { useNavigate } from 'react-router';
import { createAttemptClient, type AttemptClient } from './attemptClient';
import type { PageDeps } from './callbacks';
import type { Resolved } from './navigation';

let defaultClient: AttemptClient | undefined;

/** The client of the assessment service at the build's API origin, through the fetch wrapper. */
export function attemptClient(): AttemptClient {
  defaultClient ??= createAttemptClient({ apiOrigin: buildValues.USE_ABSOLUTE_PATH || window.location.origin });
  return defaultClient;
}

/** The signed-in user as the store holds them; "Student" is a learner, every other role a trainer. */
export function useSignedInUser() {
  const user = useAppSelector(authSelectors.getUser);
  return { user, accessToken: user.access_token, isStudent: user.role === 'Student' };
}

/** What a page's callbacks are built from, for one assessment. */
export function usePageDeps(assessmentId: string): PageDeps {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const { accessToken } = useSignedInUser();
  return useMemo(
    () => ({
      client: attemptClient(),
      queryClient,
      accessToken,
      assessmentId,
      go: (to: Resolved) => {
        if ('delta' in to) navigate(to.delta);
        else navigate(to.path, { state: to.state, replace: to.replace });
      },
    }),
    [queryClient, navigate, accessToken, assessmentId],
  );
}
