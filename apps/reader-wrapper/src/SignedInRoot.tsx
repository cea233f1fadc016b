import { QueryClientProvider } from '@tanstack/react-query';
import { Provider as StoreProvider } from 'react-redux';
import { BrowserRouter } from 'react-router';
import { QueryParamProvider } from 'use-query-params';
import { ReactRouter6Adapter } from 'use-query-params/adapters/react-router-6';
import { App } from './App';
import { queryClient, store } from './signedInState';
import { AppUpdater } from './updater/AppUpdater';

/** The signed-in application with the providers that only it uses. */
export function SignedInRoot() {
  return (
    <StoreProvider store={store}>
      <QueryClientProvider client={queryClient}>
        <BrowserRouter>
          <QueryParamProvider adapter={ReactRouter6Adapter}>
            <App />
          </QueryParamProvider>
        </BrowserRouter>
      </QueryClientProvider>
    </StoreProvider>
  );
}

/** The update dialog, which reads the user's token from the store. */
export function StoreUpdater() {
  return (
    <StoreProvider store={store}>
      <AppUpdater />
    </StoreProvider>
  );
}
