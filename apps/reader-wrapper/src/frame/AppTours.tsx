import { libraryTourHost, libraryTourPieces, subscribeLibraryTourHost } from '@quillmere/clouds-and-content';
import { trackEvent } from '@quillmere/common';
import { readerTourHost, readerTourPieces, readerViewTourPieces, setReaderToursRunning, subscribeReaderTourHosts } from '@quillmere/new-reader';
import { appStatesActions, appStatesSelectors, authSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import {
  checkTourRegistry,
  parseTourState,
  registerTourPieces,
  registerTours,
  TOUR_STATE_REALM,
  TourHelp,
  TourProvider,
  ToursList,
  useTour,
  type TourArea,
  type TourEvent,
  type TourPiece,
  type TourPlatform,
  type TourState,
  type TourWidth,
} from '@quillmere/tour';
import { isVessa } from '@quillmere/vessa-api';
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { APP_TOURS, PAGE_TOURS } from './tours';

let registered = false;

/** The library's, reader's and reader view's pieces and the tours, once for the page. */
function registerAppTours(): void {
  if (registered) return;
  registered = true;
  // The areas write their pieces against their own copies of the engine's shapes.
  registerTourPieces([...libraryTourPieces, ...readerTourPieces, ...readerViewTourPieces] as unknown as TourPiece[]);
  registerTours(APP_TOURS);
  const problems = checkTourRegistry();
  if (problems.length && import.meta.env.DEV) console.warn('Tour registry:', problems);
}

/** The synced copy is the app state whose tags are exactly the tours' realm. */
const isTourTags = (tags: unknown) => {
  const held = (tags ?? {}) as Record<string, unknown>;
  const keys = Object.keys(held);
  return keys.length === 1 && held.realm === TOUR_STATE_REALM;
};

function platformOf(): TourPlatform {
  if (!isVessa()) return 'web';
  const agent = navigator.userAgent;
  if (/android/i.test(agent)) return 'android';
  if (/iphone|ipad|ipod/i.test(agent)) return 'ios';
  return 'desktop';
}

/** The home page's and the reader's tour areas coming and going. */
function subscribeTourAreas(listener: () => void): () => void {
  const stops = [subscribeLibraryTourHost(listener), subscribeReaderTourHosts(listener)];
  return () => stops.forEach((stop) => stop());
}

const widthOf = (px: number): TourWidth => (px <= 767 ? 'phone' : px <= 1023 ? 'tablet' : 'desktop');

function useWidth(): TourWidth {
  const [width, setWidth] = useState(() => widthOf(window.innerWidth));
  useEffect(() => {
    const onResize = () => setWidth(widthOf(window.innerWidth));
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return width;
}

const EVENT_NAMES = {
  started: 'Webapp/TourStarted',
  stepShown: 'Webapp/TourStepShown',
  finished: 'Webapp/TourFinished',
  dismissed: 'Webapp/TourDismissed',
} as const;

function recordTourEvent(event: TourEvent): void {
  const { type, ...properties } = event;
  trackEvent(EVENT_NAMES[type], properties);
}

/** Tells the reader whether a tour runs, so it asks about practice notes only once none does. */
function ReaderToursRunning() {
  const { running } = useTour();
  useEffect(() => setReaderToursRunning(running), [running]);
  return null;
}

/** The guided tours above the routes, so that a run survives moving from page to page. */
export function AppTours({ children }: { children: ReactNode }) {
  registerAppTours();
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const user = useAppSelector(authSelectors.getUser);
  const loaded = useAppSelector(appStatesSelectors.getAppStatesLoaded);
  const status = useAppSelector(appStatesSelectors.getStatus);
  const appStates = useAppSelector(appStatesSelectors.getAppStates);
  const online = useAppSelector((state) => state.ApplicationState.online);
  const width = useWidth();
  const userId = user.id;

  // The user's app states, once per user, unless they are loaded or on their way.
  useEffect(() => {
    if (userId && !loaded && status !== 'loading') void dispatch(appStatesActions.asyncActions.getAppStates());
    // Only a new user asks again; a failed load is not retried in a loop.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [userId, dispatch]);

  const synced = appStates.find((appState) => isTourTags(appState.tags));
  const remoteState = useMemo(() => (synced ? parseTourState(synced.state) : undefined), [synced]);

  const saveRemoteState = useCallback(
    (state: TourState) => {
      if (!online || !loaded) return;
      void dispatch(appStatesActions.asyncActions.updateAppState({ tags: { realm: TOUR_STATE_REALM }, state: JSON.parse(JSON.stringify(state)) }));
    },
    [dispatch, loaded, online],
  );

  const permissions = user.permissions;
  const context = useMemo(
    () => ({
      role: user.role ?? 'Student',
      has: (module: string) => !!permissions?.includes(module),
      platform: platformOf(),
      width,
      online,
    }),
    [user.role, permissions, width, online],
  );

  const hostSource = useCallback((area: TourArea) => libraryTourHost(area) ?? readerTourHost(area), []);
  const goTo = useCallback((route: string) => void navigate(route), [navigate]);

  return (
    <TourProvider
      userId={userId}
      context={context}
      remoteState={remoteState}
      remoteLoaded={loaded}
      saveRemoteState={saveRemoteState}
      navigate={goTo}
      onEvent={recordTourEvent}
      pageTours={PAGE_TOURS}
      hostSource={hostSource}
      subscribeHostSource={subscribeTourAreas}
    >
      <ReaderToursRunning />
      {children}
      {userId && <TourHelp />}
      <ToursList />
    </TourProvider>
  );
}
