import { brandAssetsFor, buildValues, OpenInAppPrompt, trackEvent, useAnalytics, useBrandInstitution, useQuillmereAuth } from '@quillmere/common';
import '@quillmere/common/open-in-app.css';
import { FeedbackUI } from '@quillmere/feedback-ui';
import { LoadingIcon } from '@quillmere/component-library';
import { NotesReviewDialog } from '@quillmere/new-reader';
import { applicationActions, applicationSelectors, authSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { useCallback, type CSSProperties } from 'react';
import { useNavigate } from 'react-router';
import { AppTours } from './frame/AppTours';
import { FrameRoutes } from './frame/routeTable';
import { useDeepLinks } from './frame/useDeepLinks';
import { useDeltaPoll } from './frame/useDeltaPoll';
import { useFirstLoad } from './frame/useFirstLoad';
import { useFocusRefresh } from './frame/useFocusRefresh';
import { useRefresh } from './frame/useRefresh';
import { useUserHandOver } from './frame/useUserHandOver';
import { useAppHost } from './hosts/AppHostContext';

/**
 * The link a feedback record carries: the analytics event that marks the sending, by its id and
 * its time, in the analytics service's event viewer.
 */
function feedbackSessionLink(): string | undefined {
  const event = trackEvent('Webapp/FeedbackSent');
  if (!event?.uuid) return undefined;
  const time = event.timestamp instanceof Date ? event.timestamp : new Date(event.timestamp ?? Date.now());
  try {
    return new URL(`/events/${encodeURIComponent(event.uuid)}/${encodeURIComponent(time.toISOString())}`, buildValues.ANALYTICS_HOST).href;
  } catch {
    return undefined;
  }
}

/** The feedback button, for the users the analytics service turns its flag on for. */
function FeedbackButton({ email }: { email: string }) {
  const { isFeatureEnabled } = useAnalytics();
  if (!isFeatureEnabled('beta-feedback-button')) return null;
  return <FeedbackUI userEmail={email} appName="WebApp" getOpenReplaySessionURL={feedbackSessionLink} />;
}

/**
 * The signed-in application frame: loads the user's people, clouds and books on a new sign-in,
 * refreshes them on every focus of the window, polls for changes while focused, hands the
 * user to the store, applies the brand's colours and shows the page of the address.
 */
export function App() {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const { user } = useQuillmereAuth();
  const { deepLinks } = useAppHost();
  const accessToken = useAppSelector(authSelectors.getAccessToken);
  const { deltaPollingIntervalSec } = useAppSelector(applicationSelectors.getConfig);
  const serverMillisec = useAppSelector((state) => state.ApplicationState.lastPoll.allServerMillisec);

  useUserHandOver(user, dispatch);
  useBrandInstitution(user?.institution);
  const brandStyle = brandAssetsFor(user?.institution).style as CSSProperties;

  const { refresh, refreshing } = useRefresh(dispatch);
  const isBootstrapped = useFirstLoad(accessToken, dispatch, refresh);
  const focused = useFocusRefresh(refresh);
  useDeltaPoll(focused, deltaPollingIntervalSec, serverMillisec, () => void dispatch(applicationActions.asyncActions.getDeltaAll({})));
  const openPath = useCallback((path: string) => {
    navigate(path);
  }, [navigate]);
  useDeepLinks(deepLinks, isBootstrapped, refreshing, openPath);

  if (!isBootstrapped) return <LoadingIcon position="fixed" />;
  return (
    <div className="qm-app qm-h-full qm-w-full" style={brandStyle}>
      <AppTours>
        <FrameRoutes refreshing={refreshing} refresh={refresh} />
      </AppTours>
      {user && <NotesReviewDialog />}
      {user && <OpenInAppPrompt />}
      {user && <FeedbackButton email={user.email ?? ''} />}
    </div>
  );
}
