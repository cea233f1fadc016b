import { vessaFetch } from '@quillmere/fetch-wrapper';
import { createQuillmereStore } from '@quillmere/state';

/** The web view's local storage in the asynchronous form the persistence layer expects. */
function localStorageForPersistence() {
  return {
    getItem: async (key: string) => window.localStorage.getItem(key),
    setItem: async (key: string, value: string) => window.localStorage.setItem(key, value),
    removeItem: async (key: string) => window.localStorage.removeItem(key),
  };
}

/**
 * The one application store of the client. Every server call goes through the fetch wrapper,
 * which is the web view's fetch in a browser and the offline-aware transport inside the shell.
 * Signing out ('auth/logout/pending') empties it except for the three display settings, which
 * also survive a restart under "persist:root" in local storage.
 */
export const { store, persistor } = createQuillmereStore({
  fetch: (input, init) => vessaFetch(input, init),
  storage: localStorageForPersistence(),
  devTools: import.meta.env.DEV,
});

