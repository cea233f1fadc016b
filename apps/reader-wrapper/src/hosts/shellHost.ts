import { createShellHost, qmLogger } from '@quillmere/common';
import { installLocalStore, setAccessTokenProvider, setOidcAuthorityUrl, setOnAuthFailure, subscribeToOnlineState } from '@quillmere/fetch-wrapper';
import { invoke, listen, openUrl } from '@quillmere/vessa-api';
import type { AppHost } from './appHost';
import { confirmDiscardChanges } from './DiscardChangesDialog';

/**
 * Inside the desktop shell. The fetch wrapper must know the identity provider's authority before
 * anything renders, because it probes that address to tell whether the platform is reachable, and
 * its offline copy, outbox and replay are installed before the first load; a failure here is
 * logged and start-up goes on, since the wrapper still works without them.
 */
export async function createShellAppHost(authority: string): Promise<AppHost> {
  let fetchWrapper: AppHost['auth']['fetchWrapper'];
  let clearAllTables: AppHost['auth']['clearAllTables'];
  let pendingChanges: AppHost['auth']['pendingChanges'];
  try {
    setOidcAuthorityUrl(authority);
    fetchWrapper = { setOnAuthFailure, setAccessTokenProvider, subscribeToOnlineState };
    const local = installLocalStore();
    clearAllTables = local.clearAllTables;
    pendingChanges = { ...local.session, confirmDiscard: confirmDiscardChanges };
  } catch (error) {
    qmLogger.error('Failed to initialize fetch-wrapper:', error);
  }

  const listenForPayload = (event: string, handler: (payload: unknown) => void) =>
    listen<unknown>(event, (message) => handler(message.payload));

  return {
    kind: 'shell',
    auth: {
      host: createShellHost({ openUrl: (url) => openUrl(url), listen: listenForPayload }),
      fetchWrapper,
      clearAllTables,
      pendingChanges,
    },
    deepLinks: {
      listen: (handler) =>
        listenForPayload('reader-deep-link', (payload) => {
          if (typeof payload === 'string') handler(payload);
        }),
      getPendingDeepLink: async () => (await invoke<string | null>('get_pending_deep_link')) ?? null,
    },
  };
}
