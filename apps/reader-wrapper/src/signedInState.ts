import { authActions } from '@quillmere/state';
import { configureOlderRestClient, handTokenToOlderRestClient } from './frame/olderRestClient';
import { createAppQueryClient } from './queryClient';
import { store } from './store';

// What the signed-in application and the updater share: the store, the query cache and the older
// REST client. The first screen of a signed-out start needs none of it, so it loads on its own.

export { store };

export const queryClient = createAppQueryClient();
configureOlderRestClient();

/** Every new access token goes to the store and to the older REST client. */
export function takeAccessToken(token: string | null): void {
  store.dispatch(authActions.setAccessToken(token ?? undefined));
  handTokenToOlderRestClient(token);
}

export function logOut(): void {
  void store.dispatch(authActions.asyncActions.logout());
}
