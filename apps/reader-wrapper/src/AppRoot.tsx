import { Analytics, AuthenticatedSection, AuthProvider, qmLogger, useQuillmereAuth } from '@quillmere/common';
import { PermissionsProvider } from '@quillmere/casl';
import { LoadingIcon } from '@quillmere/component-library';
import { KIT_SCOPE_CLASSES, Toaster, TooltipProvider } from '@quillmere/ui';
import { lazy, Suspense, useEffect, useMemo, useState, type ReactNode } from 'react';
import { environment, signInExtraQueryParams } from './environment';
import type { AppHost } from './hosts/appHost';
import { AppHostProvider } from './hosts/AppHostContext';
import type * as signedInStateModule from './signedInState';

// The store, the query cache, the router and the signed-in application load on their own: the
// sign-in screen, a signed-out start's first screen, needs none of them and draws without waiting
// for their code.
type SignedInState = typeof signedInStateModule;
let signedInState: Promise<SignedInState> | undefined;
const loadSignedInState = (): Promise<SignedInState> => (signedInState ??= import('./signedInState'));

/** Runs `work` on the signed-in state; `whenAbsent` says whether to load it for that. */
function withSignedInState(whenAbsent: 'load' | 'skip', work: (state: SignedInState) => void): void {
  // A store that was never made holds nobody's data: signing out has nothing to empty there.
  if (!signedInState && whenAbsent === 'skip') return;
  loadSignedInState()
    .then(work)
    .catch((error: unknown) => qmLogger.error('Failed to load the signed-in state:', error));
}

// Both chunks load at once; the state goes through `loadSignedInState` so that sign-in knows it
// exists.
const SignedInRoot = lazy(async () => {
  const [, { SignedInRoot }] = await Promise.all([loadSignedInState(), import('./SignedInRoot')]);
  return { default: SignedInRoot };
});

const StoreUpdater = lazy(async () => {
  const [, { StoreUpdater }] = await Promise.all([loadSignedInState(), import('./SignedInRoot')]);
  return { default: StoreUpdater };
});

function LoadingFallback() {
  return (
    <div className="qm-relative qm-flex qm-h-full qm-w-full qm-items-center qm-justify-center qm-bg-muted">
      <LoadingIcon position="absolute" />
    </div>
  );
}

/** Analytics follows the signed-in user; it sits inside sign-in so it can read them. */
function SignedInAnalytics({ children }: { children: ReactNode }) {
  const { user } = useQuillmereAuth();
  return (
    <Analytics apiKey={environment.analyticsKey} user={user}>
      {children}
    </Analytics>
  );
}

/**
 * The update dialog, offered on the sign-in screens too. It exists only in the shell, and its code
 * loads after the frame that shows the first screen.
 */
function UpdaterAfterFirstFrame({ host }: { host: AppHost }) {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    if (host.kind !== 'shell') return undefined;
    let timer: number | undefined;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setReady(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, [host]);
  if (!ready) return null;
  return (
    <Suspense fallback={null}>
      <StoreUpdater />
    </Suspense>
  );
}

/**
 * Every provider the pages rely on, around the application frame. The outermost element is the
 * application's root for the theme: the kit's reset, the brand's fonts and colours apply from here
 * (pop-ups, which mount outside it, carry the same classes).
 */
export function AppRoot({ host }: { host: AppHost }) {
  const extraQueryParams = useMemo(() => signInExtraQueryParams(window.location.search), []);
  const integrations = useMemo(
    () => ({
      ...host.auth,
      dispatchLogout: () => withSignedInState('skip', (state) => state.logOut()),
      onAccessToken: (token: string | null) =>
        withSignedInState(token === null ? 'skip' : 'load', (state) => state.takeAccessToken(token)),
      PermissionsProvider,
    }),
    [host],
  );
  return (
    <div className={[...KIT_SCOPE_CLASSES, 'qm-app-root qm-h-full qm-w-full qm-bg-background'].join(' ')}>
      <AppHostProvider value={host}>
        <AuthProvider {...environment.auth} extraQueryParams={extraQueryParams} integrations={integrations}>
          <TooltipProvider>
            <SignedInAnalytics>
              <AuthenticatedSection>
                <Suspense fallback={<LoadingFallback />}>
                  <SignedInRoot />
                </Suspense>
              </AuthenticatedSection>
            </SignedInAnalytics>
          </TooltipProvider>
        </AuthProvider>
        <Toaster />
        {/* Beside the application and outside sign-in: an update is offered on the sign-in screens too. */}
        <UpdaterAfterFirstFrame host={host} />
      </AppHostProvider>
    </div>
  );
}
