import { qmLogger } from '@quillmere/common';
import { booksActions, cloudsActions, usersActions, type AppDispatch } from '@quillmere/state';
import { useCallback, useRef, useState } from 'react';

export type Refresh = (withoutRefreshingState?: boolean) => Promise<boolean>;

/**
 * Loads the signed-in user's people, clouds and books again, in parallel. The answer tells
 * whether any of the three failed; each slice reports its own errors. `refreshing` is true while
 * at least one refresh that shows progress runs, so two overlapping ones never clear it early.
 */
export function useRefresh(dispatch: AppDispatch): { refresh: Refresh; refreshing: boolean } {
  const [refreshing, setRefreshing] = useState(false);
  const running = useRef(0);

  const refresh = useCallback<Refresh>(
    async (withoutRefreshingState = false) => {
      const showsProgress = !withoutRefreshingState;
      if (showsProgress) {
        running.current += 1;
        setRefreshing(true);
      }
      try {
        const results = await Promise.all([
          dispatch(usersActions.asyncActions.getConnectedUsers({})),
          dispatch(cloudsActions.asyncActions.getClouds({})),
          dispatch(booksActions.asyncActions.getConnectedBooks({})),
        ]);
        return results.some((result) => result.meta.requestStatus === 'rejected');
      } catch (error) {
        qmLogger.error('Error refreshing data:', error);
        return true;
      } finally {
        if (showsProgress) {
          running.current -= 1;
          if (running.current === 0) setRefreshing(false);
        }
      }
    },
    [dispatch],
  );

  return { refresh, refreshing };
}
