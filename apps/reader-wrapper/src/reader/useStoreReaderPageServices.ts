import type { Cloud } from '@quillmere/data';
import type { ReaderPageServices } from '@quillmere/new-reader';
import {
  annotationsActions,
  applicationActions,
  applicationSelectors,
  appStatesActions,
  appStatesSelectors,
  authSelectors,
  bookmarksActions,
  booksSelectors,
  cloudsSelectors,
  useAppDispatch,
  useAppSelector,
  type RootState,
} from '@quillmere/state';
import { useMemo } from 'react';
import { writeReaderBook } from './readerBook';
import { StoreReader } from './StoreReader';

/** The clouds are held by id; the page wants a list that keeps its identity until they change. */
function useCloudList(): readonly Cloud[] {
  const clouds = useAppSelector(cloudsSelectors.getClouds);
  return useMemo(() => Object.values(clouds), [clouds]);
}

const selectSignedInUser = (state: RootState) => {
  const user = authSelectors.getUser(state);
  return user.id ? (user as typeof user & { id: string }) : undefined;
};

// Selector hooks: the page calls each of them on every render.
const storeHooks = {
  useBooks: () => useAppSelector(booksSelectors.getBooks),
  useClouds: useCloudList,
  useUser: () => useAppSelector(selectSignedInUser),
  useAppStates: () => useAppSelector(appStatesSelectors.getAppStates),
  useAnnotationsServerMillisec: () => useAppSelector((state) => state.ApplicationState.lastPoll.annotationsServerMillisec),
  useDeltaIntervalSec: () => useAppSelector((state) => applicationSelectors.getConfig(state).deltaPollingRealtimeIntervalSec),
};

/** The reader page's services, filled from the application store; the subtitle goes to `setSubtitle`. */
export function useStoreReaderPageServices(setSubtitle: (subtitle: string) => void): ReaderPageServices {
  const dispatch = useAppDispatch();
  return useMemo<ReaderPageServices>(
    () => ({
      ...storeHooks,
      getAppStates: () => dispatch(appStatesActions.asyncActions.getAppStates()).unwrap(),
      getAnnotations: (filter) => void dispatch(annotationsActions.asyncActions.get(filter)),
      getBookmarks: (filter) => void dispatch(bookmarksActions.asyncActions.get(filter)),
      getDeltaAnnotations: () => void dispatch(annotationsActions.asyncActions.delta()),
      setReaderBook: (book, viewState) => dispatch(writeReaderBook(book, viewState)),
      setUserPrefs: (prefs) =>
        dispatch(applicationActions.updateApplication({ userPrefs: prefs as RootState['ApplicationState']['userPrefs'] })),
      setSubtitle,
      Reader: StoreReader,
    }),
    [dispatch, setSubtitle],
  );
}
