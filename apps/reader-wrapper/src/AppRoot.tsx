import { Analytics, AuthenticatedSection, AuthProvider, useQuillmereAuth } from '@quillmere/common';
import { PermissionsProvider } from '@quillmere/casl';
import { LoadingIcon } from '@quillmere/component-library';
import { authActions } from '@quillmere/state';
import { KIT_SCOPE_CLASSES, Toaster, TooltipProvider } from '@quillmere/ui';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { lazy, Suspense, useMemo, type ReactNode } from 'react';
import { Provider as StoreProvider } from 'react-redux';
import { BrowserRouter } from 'react-router';
import { QueryParamProvider } from 'use-query-params';
import { ReactRouter6Adapter } from 'use-query-params/adapters/react-router-6';
import { environment, signInExtraQueryParams } from './environment';
import { configureOlderRestClient, handTokenToOlderRestClient } from './frame/olderRestClient';
import type { AppHost } from './hosts/appHost';
import { AppHostProvider } from './hosts/AppHostContext';
import { createAppQueryClient } from './queryClient';
import { store } from './store';
import { AppUpdater } from './updater/AppUpdater';

const queryClient: QueryClient = createAppQueryClient();
configureOlderRestClient();

// The signed-in application (its frame, routes and pages) loads on its own: a signed-out first
// screen needs none of it.
const App = lazy(() => import('./App').then(({ App }) => ({ default: App })));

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
 * Every provider the pages rely on, around the application frame. The outermost element is the
 * application's root for the theme: the kit's reset, the brand's fonts and colours apply from here
 * (pop-ups, which mount outside it, carry the same classes).
 */
export function AppRoot({ host }: { host: AppHost }) {
  const extraQueryParams = useMemo(() => signInExtraQueryParams(window.location.search), []);
  const integrations = useMemo(
    () => ({
      ...host.auth,
      dispatchLogout: () => store.dispatch(authActions.asyncActions.logout()),
      // Every new access token goes to the store and to the older REST client.
      onAccessToken: (token: string | null) => {
        store.dispatch(authActions.setAccessToken(token ?? undefined));
        handTokenToOlderRestClient(token);
      },
      PermissionsProvider,
    }),
    [host],
  );
  return (
    <div className={[...KIT_SCOPE_CLASSES, 'qm-app-root qm-h-full qm-w-full qm-bg-background'].join(' ')}>
      <Suspense fallback={<LoadingFallback />}>
        <StoreProvider store={store}>
          <QueryClientProvider client={queryClient}>
            <AppHostProvider value={host}>
              <BrowserRouter>
                <QueryParamProvider adapter={ReactRouter6Adapter}>
                  <AuthProvider {...environment.auth} extraQueryParams={extraQueryParams} integrations={integrations}>
                    <TooltipProvider>
                      <SignedInAnalytics>
                        <AuthenticatedSection>
                          <App />
                        </AuthenticatedSection>
                      </SignedInAnalytics>
                    </TooltipProvider>
                  </AuthProvider>
                  <Toaster />
                  {/* Beside the application and outside sign-in: an update is offered on the sign-in screens too. */}
                  <AppUpdater />
                </QueryParamProvider>
              </BrowserRouter>
            </AppHostProvider>
          </QueryClientProvider>
        </StoreProvider>
      </Suspense>
    </div>
  );
}
