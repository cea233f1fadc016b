import { appStatesActions, appStatesSelectors, jobsActions, useAppDispatch, useAppSelector, type AppState } from '@quillmere/state';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import { CLOUDS_PAGE_LOAD_WAIT_MS, CLOUDS_PAGE_REALM, parseCloudsPage, type CloudsPageState } from '../model/layout';
import {
  changeLayout,
  cloudsPageLoad,
  effectiveLayout,
  markTimedOut,
  newLayoutSession,
  observeStore,
  type CloudsPageLoad,
  type LayoutSession,
} from '../model/layoutSession';

const storedLayoutOf = (state: AppState) => {
  const held = appStatesSelectors.getAppState(state, CLOUDS_PAGE_REALM);
  return held ? parseCloudsPage(held.state) : undefined;
};

const toastId = () => `clouds-page-${Date.now()}-${Math.random()}`;

export interface CloudsPageLayout {
  layout: CloudsPageState;
  load: CloudsPageLoad;
  updateCloudsPage: (fields: CloudsPageState) => void;
}

/**
 * The user's layout of the home page: loads the realm once per user, holds the
 * clouds back for a few seconds while it loads, and writes each change as it is
 * made, or keeps it for the visit when writing could replace a layout not seen.
 */
export function useCloudsPageLayout(userId: string | undefined): CloudsPageLayout {
  const dispatch = useAppDispatch();
  const store = useStore<AppState>();
  const loaded = useAppSelector(appStatesSelectors.getAppStatesLoaded);
  const failed = useAppSelector(appStatesSelectors.getAppStatesFailed);
  const status = useAppSelector(appStatesSelectors.getStatus);
  const held = useAppSelector((state: AppState) => appStatesSelectors.getAppState(state, CLOUDS_PAGE_REALM)?.state);
  const storedLayout = useMemo(() => (held === undefined ? undefined : parseCloudsPage(held)), [held]);

  const sessionRef = useRef<LayoutSession>(newLayoutSession(userId));
  const [session, setSession] = useState<LayoutSession>(sessionRef.current);
  const commit = useCallback((next: LayoutSession) => {
    sessionRef.current = next;
    setSession(next);
  }, []);

  useEffect(() => {
    const next = observeStore(sessionRef.current, { userId, loaded, failed, layout: storedLayout });
    if (next !== sessionRef.current) commit(next);
  }, [userId, loaded, failed, storedLayout, commit]);

  // One load per user; a failed load is not retried on this page.
  const requestedFor = useRef<string | undefined>(undefined);
  useEffect(() => {
    if (!userId || requestedFor.current === userId) return;
    requestedFor.current = userId;
    if (!loaded && status !== 'loading') void dispatch(appStatesActions.asyncActions.getAppStates());
  }, [userId, loaded, status, dispatch]);

  const waiting = !session.loaded && !session.failed;
  useEffect(() => {
    if (!waiting) return;
    const timer = setTimeout(() => commit(markTimedOut(sessionRef.current)), CLOUDS_PAGE_LOAD_WAIT_MS);
    return () => clearTimeout(timer);
  }, [waiting, userId, commit]);

  const updateCloudsPage = useCallback(
    (fields: CloudsPageState) => {
      const change = changeLayout(sessionRef.current, fields, storedLayoutOf(store.getState()));
      commit(change.session);
      const notify = (description: string) =>
        dispatch(jobsActions.addJob({ id: toastId(), name: 'Layout not saved', description }));
      if (change.action === 'hold') {
        if (change.warn) notify('Your saved layout couldn’t be loaded, so changes last until you leave this page.');
        return;
      }
      void dispatch(appStatesActions.asyncActions.updateAppState({ tags: { ...CLOUDS_PAGE_REALM }, state: change.layout })).then(
        (result) => {
          if (result.meta.requestStatus === 'rejected') {
            notify('Your change to the clouds page couldn’t be saved. Try again.');
          }
        },
      );
    },
    [dispatch, store, commit],
  );

  return { layout: effectiveLayout(session), load: cloudsPageLoad(session), updateCloudsPage };
}
