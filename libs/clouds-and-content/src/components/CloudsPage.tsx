import { buildValues, qmLogger, trackEvent } from '@quillmere/common';
import { LoadingIcon, safeHttpUrl } from '@quillmere/component-library';
import type { Book } from '@quillmere/data';
import { vessaFetch } from '@quillmere/fetch-wrapper';
import {
  authSelectors,
  booksActions,
  booksSelectors,
  cloudsActions,
  cloudsAndContentActions,
  cloudsAndContentSelectors,
  cloudsSelectors,
  homeSettingsActions,
  homeSettingsSelectors,
  jobsActions,
  reportActions,
  useAppDispatch,
  useAppSelector,
  usersActions,
  usersSelectors,
  type AppState,
} from '@quillmere/state';
import { Alert, AlertDescription, Button } from '@quillmere/ui';
import { openUrl } from '@quillmere/vessa-api';
import { RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState as useReactState, type ComponentType, type ReactNode } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router';
import { useCloudsPageLayout } from '../hooks/useCloudsPageLayout';
import { contentStatus } from '../model/contentStatus';
import { pageClouds } from '../model/groupFilterSortClouds';
import { isbnRoute, launchInteractive, tileTarget } from '../model/launch';
import type { CloudWithBooks } from '../model/specialClouds';
import { tileTypeOf } from '../model/tileModel';
import { LIBRARY_FIRST_VISIT_TOURS } from '../model/libraryTour';
import { useLibraryTourHost } from '../tours/useLibraryTourHost';
import { HOME_SCROLL_CONTAINER_ID } from '../assessments/openAssessment';
import type { KnownUser } from '../assessments/classProgress';
import type { Cloud } from '@quillmere/data';
import { BookList } from './BookList';
import { CloudFormModal } from './CloudFormModal';
import { CloudsPageActions } from './CloudsPageActions';
import { ContentSettingsSheet } from './ContentSettingsSheet';
import { ConnectedToastGenerator } from './PageToasts';
import { SettingsModal } from './SettingsModal';
import { TopNavBar } from './TopNavBar';
import { UploadWizardDialog } from '../upload/UploadWizardDialog';
import { createUploadQueryClient, UploadQueryClientContext, useUploadMutations } from '../upload/useUploadMutations';
import type { SearchItem } from '../model/search';
import { MY_CONTENT_CLOUD_ID } from '../model/specialClouds';
import { ActionsContext, AuthContext, NotesToReviewContext, StateContext, type CloudsAndContentActions, type NotesToReview } from './contexts';

export interface CloudsPageProps {
  /** The frame's refresh of users, clouds and books; without one the page asks for the three itself. */
  refresh?: () => unknown;
  logout?: () => void;
  /** The older REST client's file upload, handed to the page's components. */
  uploadFile?: (request: unknown) => Promise<unknown>;
  /** The web client's version, shown by the page's settings. */
  version?: string;
  /** Opens the list of guided tours, from the account menu. */
  openTours?: () => void;
  /** The first-visit offer of tours, shown once the page has a book to show. */
  tourOffer?: ComponentType<{ choices: readonly TourOfferChoice[]; when: boolean }>;
  /** The notification bell, for the top bar. */
  bell?: ReactNode;
  /** Students' notes waiting for the user's review, for the cloud cards' "To review". */
  notesToReview?: NotesToReview;
  children?: ReactNode;
}

export interface TourOfferChoice {
  run: string;
  title: string;
  description: string;
}

const FIRST_VISIT_CHOICES: TourOfferChoice[] = LIBRARY_FIRST_VISIT_TOURS.map(({ id, title, description }) => ({ run: id, title, description }));

// The assessment pages bring the user back to this container's scroll, under this id.
const PAGE_CONTAINER_ID = HOME_SCROLL_CONTAINER_ID;
const newId = () => `clouds-${Date.now()}-${Math.random()}`;

interface RouteState {
  selectedCloudId?: string;
  restoreAssessmentScroll?: boolean;
}

/** The home page: the user's clouds with their books and resources. */
export function CloudsPage({ refresh: frameRefresh, logout = () => {}, uploadFile, version = '', openTours, tourOffer: TourOffer, bell, notesToReview, children }: CloudsPageProps) {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const location = useLocation();
  const [searchParams] = useSearchParams();
  const routeState = (location.state ?? {}) as RouteState;

  const user = useAppSelector(authSelectors.getUser);
  const authPermissions = useAppSelector((state: AppState) => state.AuthState.permissions);
  const books = useAppSelector(booksSelectors.getBooks);
  const cloudMap = useAppSelector(cloudsSelectors.getClouds);
  const cloudRights = useAppSelector(cloudsSelectors.getPermissions);
  const status = contentStatus(useAppSelector(cloudsSelectors.getStatus), useAppSelector(booksSelectors.getStatus));
  const settings = useAppSelector(homeSettingsSelectors.getHomeSettings);
  const users = useAppSelector(usersSelectors.getUsers ?? (() => [])) as readonly KnownUser[];
  const scrollPlace = useAppSelector(cloudsAndContentSelectors.getCloudsAndContent).scrollPosition;
  const { layout, load, updateCloudsPage } = useCloudsPageLayout(user.id);

  const serverClouds = useMemo(() => Object.values(cloudMap), [cloudMap]);
  const clouds = useMemo(
    () => pageClouds({ books, clouds: serverClouds, settings, user: { id: user.id, institution: user.institution }, savedCloudIds: layout.cloudIds }),
    [books, serverClouds, settings, user.id, user.institution, layout.cloudIds],
  );

  const canReadInstitutionClouds = !!(authPermissions as Record<string, { read?: boolean } | undefined>)?.institutionClouds?.read;
  useEffect(() => {
    if (canReadInstitutionClouds) void dispatch(cloudsActions.asyncActions.getInstitutionClouds());
  }, [canReadInstitutionClouds, dispatch]);

  const [refreshing, setRefreshing] = useReactState(false);
  const refresh = useCallback(() => {
    let running: unknown;
    if (frameRefresh) running = frameRefresh();
    else {
      running = Promise.all([
        dispatch(usersActions.asyncActions.getConnectedUsers()),
        dispatch(cloudsActions.asyncActions.getClouds()),
        dispatch(booksActions.asyncActions.getConnectedBooks()),
      ]);
    }
    if (canReadInstitutionClouds) void dispatch(cloudsActions.asyncActions.getInstitutionClouds());
    if (running instanceof Promise) {
      setRefreshing(true);
      void running.finally(() => setRefreshing(false));
    }
  }, [frameRefresh, canReadInstitutionClouds, dispatch, setRefreshing]);

  const tileClick = useCallback(
    async (book: Book, cloud: CloudWithBooks | undefined) => {
      trackEvent('Webapp/TileClicked', {
        bookId: book.id,
        isbn: book.isbn,
        bookType: tileTypeOf(book),
        bookTitle: book.title,
        cloudName: cloud?.name,
        cloudId: cloud?.id,
      });
      if (book.id) {
        void dispatch(reportActions.asyncActions.createUserActivity({ type: 'BookOpen', bookId: book.id, ISBN: book.isbn, ID: book.id, title: book.title }));
      }
      dispatch(
        cloudsAndContentActions.updateScrollPosition({
          cloudId: cloud?.id,
          containerPosition: document.getElementById(PAGE_CONTAINER_ID)?.scrollTop ?? 0,
          cloudPosition: cloud ? (document.getElementById(`${cloud.id}-inner-container`)?.scrollLeft ?? 0) : 0,
        }),
      );
      const target = tileTarget(book, cloud);
      if (target.kind === 'interactive') {
        await launchInteractive(book, {
          apiOrigin: buildValues.USE_ABSOLUTE_PATH || window.location.origin,
          accessToken: user.access_token,
          fetch: (url, init) => vessaFetch(url, init),
          openUrl,
          safeUrl: safeHttpUrl,
          log: (line) => qmLogger.warn(line),
        });
      } else if (target.kind === 'browser') {
        // Only web addresses go to the system browser: a record naming another scheme could start a program.
        const url = safeHttpUrl(target.url);
        if (url) await openUrl(url);
      } else if (target.kind === 'reader') {
        navigate(target.path);
      }
    },
    [dispatch, navigate, user.access_token],
  );

  const [uploadClient] = useReactState(createUploadQueryClient);
  const uploads = useUploadMutations(user, uploadClient);
  const updateOwnItem = uploads.update.mutateAsync;
  const actions = useMemo<CloudsAndContentActions>(
    () => ({
      tileClick,
      logout,
      updateSettings: (partial) => dispatch(homeSettingsActions.updateHomeSettings(partial)),
      updateCloudsPage,
      createCloud: (cloud) => dispatch(cloudsActions.asyncActions.addCloud(cloud as never)).unwrap(),
      updateCloud: async (cloud) => {
        const result = await dispatch(cloudsActions.asyncActions.updateCloud(cloud as never));
        if (result.meta.requestStatus !== 'fulfilled') throw new Error('Failed to update the cloud');
        return result;
      },
      deleteCloud: (cloudId) => dispatch(cloudsActions.asyncActions.deleteCloud(cloudId)),
      removeBookFromCloud: ({ cloudId, book }) =>
        updateOwnItem({ bookId: book.id, body: { ...book, cloudAction: 'delete', cloudIds: [cloudId] } }),
      refresh,
      uploadFile: async (request) => {
        if (!uploadFile) throw new Error('Uploading files is not available here');
        return uploadFile(request);
      },
      gotoContent: () => {
        navigate('/content');
      },
      notify: (name, description) => dispatch(jobsActions.addJob({ id: newId(), name, description })),
    }),
    [tileClick, logout, dispatch, updateCloudsPage, refresh, navigate, updateOwnItem, uploadFile],
  );

  const [settingsOpen, setSettingsOpen] = useReactState(false);
  const [wizard, setWizard] = useReactState<{ cloudId?: string } | undefined>(undefined);
  const [settingsBook, setSettingsBook] = useReactState<Book | undefined>(undefined);
  const institutionClouds = useAppSelector(cloudsSelectors.getInstitutionClouds);
  const offeredClouds = useMemo(() => {
    const byId = new Map(serverClouds.map((cloud) => [cloud.id, cloud] as const));
    if (canReadInstitutionClouds) for (const cloud of Object.values(institutionClouds)) if (!byId.has(cloud.id)) byId.set(cloud.id, cloud);
    return [...byId.values()].filter((cloud) => cloud.type !== 'System');
  }, [serverClouds, institutionClouds, canReadInstitutionClouds]);
  const [cloudForm, setCloudForm] = useReactState<{ cloud?: Cloud } | undefined>(undefined);
  const [selectedCloudId, setSelectedCloudId] = useReactState<string | undefined>(routeState.selectedCloudId);
  useEffect(() => setSelectedCloudId(routeState.selectedCloudId), [routeState.selectedCloudId, setSelectedCloudId]);
  const selectCloud = useCallback((id: string) => {
    // A new object each time, so that choosing the same cloud again scrolls to it again.
    setSelectedCloudId(undefined);
    setTimeout(() => setSelectedCloudId(id), 0);
  }, [setSelectedCloudId]);
  const chooseItem = useCallback(
    (item: SearchItem, cloud: CloudWithBooks) => {
      if (item.kind === 'assessment') {
        sessionStorage.removeItem(`assessment-origin:${item.id}`);
        navigate(`/assessment/${item.id}`);
      } else if (cloud.id === MY_CONTENT_CLOUD_ID) selectCloud(cloud.id);
      else void tileClick(item.book, cloud);
    },
    [navigate, selectCloud, tileClick],
  );
  const mayCreateCloud =
    user.role !== 'Student' && !!(authPermissions as Record<string, { read?: boolean } | undefined>)?.content?.read;
  const onCloudCreated = (created: unknown) => {
    if (settings.hideEmptyClouds) {
      dispatch(homeSettingsActions.updateHomeSettings({ hideEmptyClouds: false }));
      actions.notify('Empty Clouds are now visible', "Hide them again via 'Settings > Hide Empty Clouds'");
    }
    const id = (created as { id?: string } | undefined)?.id;
    if (id) selectCloud(id);
  };

  // Opening by ISBN, tried again as clouds and books arrive.
  const isbn = searchParams.get('isbn');
  const isbnDone = useRef(false);
  useEffect(() => {
    if (!isbn || isbnDone.current) return;
    const route = isbnRoute(isbn, books, serverClouds);
    if (route) {
      isbnDone.current = true;
      navigate(route, { replace: true });
    }
  }, [isbn, books.length, serverClouds.length, navigate]); // eslint-disable-line react-hooks/exhaustive-deps -- tried again only when clouds or books arrive, not on every new list of the same records

  const showClouds = load.show && status === 'loaded';
  const tourCloudId = useLibraryTourHost(clouds, showClouds);
  const hasBook = clouds.some((cloud) => cloud.bookData.length > 0);
  const restored = useRef(false);
  useEffect(() => {
    if (restored.current || !showClouds || !scrollPlace.cloudId) return;
    if (routeState.selectedCloudId && !routeState.restoreAssessmentScroll) return;
    restored.current = true;
    const container = document.getElementById(PAGE_CONTAINER_ID);
    if (container) container.scrollTop = scrollPlace.containerPosition;
    const shelf = document.getElementById(`${scrollPlace.cloudId}-inner-container`);
    if (shelf) shelf.scrollLeft = scrollPlace.cloudPosition;
  }, [showClouds, scrollPlace, routeState.selectedCloudId, routeState.restoreAssessmentScroll]);

  let body: ReactNode;
  if (status === 'failed') {
    body = (
      <Alert role="alert" className="qm-mx-auto qm-max-w-xl qm-bg-card qm-shadow-sm">
        <AlertDescription className="qm-flex qm-flex-col qm-items-start qm-gap-3">
          <p>My clouds couldn’t be loaded. Check your connection and try again.</p>
          <Button size="sm" onClick={refresh}>
            <RefreshCw aria-hidden />
            Retry
          </Button>
        </AlertDescription>
      </Alert>
    );
  } else if (!showClouds) {
    body = (
      <div role="status" aria-label="Loading your clouds" className="qm-flex qm-justify-center qm-p-12">
        <LoadingIcon position="relative" size="sm" />
      </div>
    );
  } else {
    body = (
      <BookList
        clouds={clouds}
        user={{ id: user.id, role: user.role }}
        users={users}
        settings={settings}
        selectedCloudId={selectedCloudId}
        layout={layout}
        layoutCanChange
        updateCloudsPage={updateCloudsPage}
        onEditCloud={(cloud) => setCloudForm({ cloud: cloudMap[cloud.id] ?? cloud })}
        onContentSettings={setSettingsBook}
        tourCloudId={tourCloudId}
        onAddContent={(cloud) => setWizard({ cloudId: cloud.id === MY_CONTENT_CLOUD_ID ? undefined : cloud.id })}
        pageActions={(arranging) => (
          <CloudsPageActions
            refresh={refresh}
            refreshing={refreshing}
            arranging={arranging}
            mayCreate={mayCreateCloud}
            formOpen={!!cloudForm}
            openForm={() => setCloudForm({})}
          />
        )}
      />
    );
  }

  return (
    <AuthContext.Provider value={{ email: user.email, firstName: user.firstName, lastName: user.lastName, accessToken: user.access_token }}>
      <StateContext.Provider value={{ permissions: { canAddCloud: !!cloudRights.canAddCloud }, version }}>
        <ActionsContext.Provider value={actions}>
          <NotesToReviewContext.Provider value={notesToReview}>
            <div className="qm-flex qm-h-full qm-flex-col">
              <TopNavBar
                cards={clouds}
                refresh={refresh}
                refreshing={refreshing}
                layout={settings.layout}
                setLayout={(next) => dispatch(homeSettingsActions.updateHomeSettings({ layout: next }))}
                onSelectCloud={selectCloud}
                onChooseItem={chooseItem}
                toggleSettings={() => setSettingsOpen((open) => !open)}
                openTours={openTours}
                logout={logout}
                fullName={[user.firstName, user.lastName].filter(Boolean).join(' ')}
                email={user.email}
                version={version}
                bell={bell}
                notify={actions.notify}
              />
              <div
                id={PAGE_CONTAINER_ID}
                className="qm-min-h-0 qm-flex-1 qm-overflow-y-auto qm-bg-gray-500/5 qm-bg-no-repeat qm-p-4 sm:qm-p-6"
                style={{ backgroundImage: 'url(/images/clouds-background.png)', backgroundPosition: 'bottom center', backgroundSize: 'max(1200px, 100%) auto' }}
              >
                {body}
                {children}
              </div>
            </div>
          </NotesToReviewContext.Provider>
          <SettingsModal
            open={settingsOpen}
            onClose={() => setSettingsOpen(false)}
            settings={settings}
            hideItemsInOtherClouds={layout.hideItemsInOtherClouds}
            updateSettings={actions.updateSettings}
            updateHideItems={(hideItemsInOtherClouds) => updateCloudsPage({ hideItemsInOtherClouds })}
          />
          {cloudForm && (
            <CloudFormModal
              userId={user.id ?? ''}
              users={users}
              cloud={cloudForm.cloud}
              onClose={() => setCloudForm(undefined)}
              onCreated={onCloudCreated}
            />
          )}
          <UploadQueryClientContext.Provider value={uploadClient}>
            <UploadWizardDialog
              open={!!wizard}
              setOpen={(open) => !open && setWizard(undefined)}
              cloudId={wizard?.cloudId}
              clouds={offeredClouds}
              user={user}
              onUploaded={refresh}
            />
          </UploadQueryClientContext.Provider>
          {settingsBook && (
            <ContentSettingsSheet
              book={settingsBook}
              offered={offeredClouds}
              known={[...serverClouds, ...Object.values(institutionClouds)]}
              user={user}
              onClose={() => setSettingsBook(undefined)}
              onOpenBook={(book, cloud) => {
                const card = clouds.find((c) => c.id === (cloud?.id ?? MY_CONTENT_CLOUD_ID));
                void tileClick(book, card);
              }}
              refresh={refresh}
            />
          )}
          <ConnectedToastGenerator />
          {TourOffer && <TourOffer choices={FIRST_VISIT_CHOICES} when={showClouds && hasBook} />}
        </ActionsContext.Provider>
      </StateContext.Provider>
    </AuthContext.Provider>
  );
}
