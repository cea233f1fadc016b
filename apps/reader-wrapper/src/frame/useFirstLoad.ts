import {
  annotationsActions,
  bookmarksActions,
  booksActions,
  cloudsActions,
  commentsActions,
  tagsActions,
  usersActions,
  type AppDispatch,
} from '@quillmere/state';
import { useEffect, useRef, useState } from 'react';
import { runFirstLoad } from './firstLoad';
import { signedInUserOf } from './signedInUser';
import type { Refresh } from './useRefresh';

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Empties the collections, so that the previous user's records never show while the new loads run. */
export function clearCollections(dispatch: AppDispatch): void {
  dispatch(booksActions.clearBooks());
  dispatch(cloudsActions.clearClouds());
  dispatch(annotationsActions.clearAnnotations());
  dispatch(bookmarksActions.clearBookmarks());
  dispatch(usersActions.clearUsers());
  dispatch(commentsActions.clearComments());
  dispatch(tagsActions.clearTags());
}

/**
 * Starts the first load whenever a different person signs in, and answers whether the frame is
 * bootstrapped (true from the first access token on). A renewed token of the same person keeps
 * the store as it is: the requests read the newest token from the store anyway, and emptying it
 * would take the highlights out of an open book until it was reopened. A first load still
 * retrying when the person changes or signs out gives up.
 */
export function useFirstLoad(accessToken: string | undefined, dispatch: AppDispatch, refresh: Refresh): boolean {
  const [isBootstrapped, setBootstrapped] = useState(false);
  const loadedUser = useRef<string | null>(null);
  const session = useRef(0);
  const refreshRef = useRef(refresh);
  refreshRef.current = refresh;

  useEffect(() => {
    if (!accessToken) {
      // Signing out resets the store, so the next sign-in loads again even for the same person.
      loadedUser.current = null;
      session.current += 1;
      return;
    }
    const user = signedInUserOf(accessToken);
    if (user === loadedUser.current) return;
    loadedUser.current = user;
    const current = ++session.current;
    clearCollections(dispatch);
    setBootstrapped(true);
    void runFirstLoad({
      load: (withProgress) => refreshRef.current(!withProgress),
      isCurrent: () => session.current === current,
      sleep,
    });
  }, [accessToken, dispatch]);

  return isBootstrapped;
}
