import type { AuthIntegrations } from '@quillmere/common';

/** Reader links from the native side: the "reader-deep-link" event and the pending-link slot. */
export interface DeepLinkSource {
  listen(handler: (link: string) => void): Promise<() => void>;
  getPendingDeepLink(): Promise<string | null>;
}

/**
 * What the application needs from the place it runs in. Each host (the desktop shell, a browser
 * page) has one small entry that builds this and starts the same application with it.
 */
export interface AppHost {
  kind: 'shell' | 'browser';
  /**
   * The sign-in session's host and, inside the shell, the fetch wrapper's hooks, the emptying of
   * the offline copy and the queued changes that sign-out must not lose silently.
   */
  auth: Pick<AuthIntegrations, 'host' | 'fetchWrapper' | 'clearAllTables' | 'pendingChanges'>;
  /** Reader links from the system; none in a browser. */
  deepLinks: DeepLinkSource | null;
}
