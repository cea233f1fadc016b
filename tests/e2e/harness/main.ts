import {
  getIsOnline,
  isHttpError,
  setAccessTokenProvider,
  setChangeQueue,
  setLocalMirror,
  setOidcAuthorityUrl,
  setOnAuthFailure,
  subscribeToOnlineState,
  verifyOnlineStatus,
  vessaFetch,
  type MirrorChange,
  type PendingChangeInput,
} from '@quillmere/fetch-wrapper';
import { installShellStandIn } from './shellStandIn';

const shell = installShellStandIn();
const queued: PendingChangeInput[] = [];
const mirrored: unknown[][] = [];
const onlineStates: boolean[] = [];
let authFailures = 0;
let nextToken: string | undefined;

// The outbox and the local copy are kept in memory here; the page only checks what reaches them.
const mirror = (change: MirrorChange) =>
  void mirrored.push(
    change.kind === 'upsert'
      ? ['upsert', change.collection, change.record.id, change.userId]
      : change.kind === 'delete'
        ? ['delete', change.collection, change.id, change.userId]
        : ['appStates', change.items.length, change.userId],
  );
setChangeQueue({
  enqueuePendingChange: async (change, local) => {
    queued.push(change);
    if (local) mirror(local);
  },
});
setLocalMirror({ apply: async (change) => mirror(change) });
setOnAuthFailure(() => void authFailures++);
setAccessTokenProvider(async () => nextToken);
subscribeToOnlineState((value) => onlineStates.push(value));

/** What the tests drive through page.evaluate. */
const harness = {
  configure(authority: string) {
    setOidcAuthorityUrl(authority);
  },
  setNextToken(token: string | undefined) {
    nextToken = token;
  },
  async send(url: string, method: string, token: string, body?: unknown) {
    try {
      const response = await vessaFetch(url, {
        method,
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { ok: true as const, status: response.status, body: await response.json() };
    } catch (error) {
      return {
        ok: false as const,
        name: (error as Error).name,
        message: (error as Error).message,
        status: isHttpError(error) ? error.status : undefined,
      };
    }
  },
  verifyOnlineStatus,
  state: () => ({ online: getIsOnline(), onlineStates, queued, mirrored, authFailures, commands: shell.commands }),
};
(window as unknown as { __qm_harness: typeof harness }).__qm_harness = harness;
document.title = 'ready';
