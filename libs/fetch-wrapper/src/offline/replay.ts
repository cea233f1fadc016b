import { isRefusalBody, isTransientStatus, parseJsonText, STATUS_UNAUTHORIZED } from '@quillmere/api-contract';
import { errorText } from '../errorText';
import { extractApiErrorMessage } from '../httpError';
import { outboxLogger } from '../logger';
import { queryParam } from '../mutationRequest';
import type { ReplayCounts, ReplayOptions } from '../offlineStore';
import type { Outbox, PendingChange } from './outbox';

export const REPLAY_BACKOFF_BASE_MS = 30_000;
export const REPLAY_BACKOFF_MAX_MS = 1_800_000;
export const DEFAULT_REPLAY_LIMIT = 50;

export const NOT_SENT_DEPENDS_ON_REFUSED = 'Not sent: depends on a record the server refused to create';

/** A server id is only taken when it cannot change what a URL or a body says beyond the id itself. */
const SAFE_SERVER_ID = /^[A-Za-z0-9_-]+$/;

/** The wait after the n-th server failure of a change: 30 s doubling, at most 30 minutes. */
export function replayBackoffMs(attempts: number): number {
  const n = Math.max(1, Math.floor(attempts) || 1);
  return Math.min(REPLAY_BACKOFF_MAX_MS, REPLAY_BACKOFF_BASE_MS * 2 ** Math.min(n - 1, 30));
}

const mentions = (change: PendingChange, id: string) =>
  change.entityId === id || change.url.includes(id) || (change.body ?? '').includes(id);

const replaceAll = (text: string, from: string, to: string) => text.split(from).join(to);

/** A copy of the change with every id swap of this run applied. */
function withSwaps(change: PendingChange, swaps: [string, string][]): PendingChange {
  let { url, body, entityId } = change;
  for (const [temporary, server] of swaps) {
    url = replaceAll(url, temporary, encodeURIComponent(server));
    if (body !== null) body = replaceAll(body, temporary, server);
    if (entityId === temporary) entityId = server;
  }
  return { ...change, url, body, entityId };
}

const withLogin = (headers: Record<string, string>, authorization: string) => ({
  ...Object.fromEntries(Object.entries(headers).filter(([name]) => name.toLowerCase() !== 'authorization')),
  Authorization: authorization,
});

const statusError = (response: Response) => `HTTP ${response.status} ${response.statusText}`.trim();

export interface ReplayRunner {
  processPendingChanges(options: ReplayOptions): Promise<ReplayCounts>;
  /** Resolves when the run in progress, if any, has ended. */
  whenIdle(): Promise<void>;
}

/** The outbox replay: one run at a time per page, each change sent and answered before the next. */
export function createReplayRunner(outbox: Outbox): ReplayRunner {
  let running: Promise<ReplayCounts> | undefined;

  async function run({ userId, limit = DEFAULT_REPLAY_LIMIT, fetch, getLogin }: ReplayOptions): Promise<ReplayCounts> {
    const counts: ReplayCounts = { attempted: 0, synced: 0, failed: 0 };
    // Every pending row, not only `limit` of them: held changes must not hide sendable ones.
    const changes = await outbox.listPendingChanges({ status: 'pending', ...(userId !== undefined ? { userId } : {}) });
    const swaps: [string, string][] = [];
    const held = new Map<string, Set<string>>();
    const holdsEverything = new Set<string>();
    const neverCreated = new Set<string>();
    const userKey = (change: PendingChange) => change.userId ?? '';

    const hold = (change: PendingChange) => {
      const record = change.entityId ?? queryParam(change.url, 'id');
      if (!record) {
        holdsEverything.add(userKey(change));
        return;
      }
      const ids = held.get(userKey(change)) ?? new Set<string>();
      ids.add(record);
      held.set(userKey(change), ids);
    };
    const login = async () => {
      try {
        return await getLogin();
      } catch {
        return undefined;
      }
    };

    for (const stored of changes) {
      if (counts.attempted >= limit) break;
      const change = withSwaps(stored, swaps);

      if ([...neverCreated].some((id) => mentions(change, id))) {
        await outbox.markPendingChangeFailed(change.id, NOT_SENT_DEPENDS_ON_REFUSED, false);
        counts.failed += 1;
        if (change.action === 'add' && change.entityId) neverCreated.add(change.entityId);
        continue;
      }
      const heldIds = held.get(userKey(change));
      if (holdsEverything.has(userKey(change)) || (heldIds && [...heldIds].some((id) => mentions(change, id)))) {
        hold(change);
        continue;
      }
      if (change.nextAttemptAt > Date.now()) {
        hold(change);
        continue;
      }

      const first = await login();
      if (!first) break;
      if (first.userId !== change.userId) continue;

      counts.attempted += 1;
      const send = (authorization: string) =>
        fetch(change.url, { method: change.method, headers: withLogin(change.headers, authorization), body: change.body ?? undefined });
      let response: Response;
      try {
        response = await send(first.authorization);
        if (response.status === STATUS_UNAUTHORIZED) {
          const second = await login();
          if (second && second.userId === change.userId && second.authorization !== first.authorization) response = await send(second.authorization);
        }
      } catch (error) {
        await outbox.recordPendingChangeError(change.id, errorText(error) || 'Unknown error');
        counts.failed += 1;
        break;
      }

      const temporaryAdd = change.action === 'add' && (change.entityId ?? '').startsWith('temp-');
      if (response.ok) {
        const text = await response.text().catch(() => '');
        const answer = parseJsonText(text) as { result?: { id?: unknown } } | undefined;
        // A 2xx answer that carries a refusal did not make the change.
        if (isRefusalBody(answer)) {
          const reason = extractApiErrorMessage(text);
          await outbox.markPendingChangeFailed(change.id, reason ? `Refused by the server: ${reason}` : statusError(response));
          counts.failed += 1;
          if (temporaryAdd) neverCreated.add(change.entityId!);
          continue;
        }
        counts.synced += 1;
        const serverId = answer?.result?.id;
        if (temporaryAdd && change.entityType && typeof serverId === 'string' && SAFE_SERVER_ID.test(serverId)) {
          swaps.push([change.entityId!, serverId]);
          try {
            await outbox.markAddSynced(change, serverId);
          } catch (error) {
            outboxLogger.warn('Could not record the new id of a change:', error);
            await outbox.markPendingChangeSynced(change.id);
          }
        } else {
          if (temporaryAdd && serverId !== undefined) outboxLogger.warn('The server answered an id that is not taken');
          await outbox.markPendingChangeSynced(change.id);
        }
        continue;
      }

      const error = statusError(response);
      counts.failed += 1;
      if (response.status === STATUS_UNAUTHORIZED || isTransientStatus(response.status)) {
        // The login or the backend as a whole cannot be used now; every other change would meet the same.
        await outbox.recordPendingChangeError(change.id, error);
        break;
      }
      if (response.status >= 500) {
        await outbox.markPendingChangeBackoff(change.id, error, Date.now() + replayBackoffMs(change.attempts + 1));
        hold(change);
        continue;
      }
      await outbox.markPendingChangeFailed(change.id, error);
      if (temporaryAdd) neverCreated.add(change.entityId!);
    }
    return counts;
  }

  return {
    processPendingChanges(options) {
      if (running) return Promise.resolve({ attempted: 0, synced: 0, failed: 0 });
      const current = run(options).finally(() => {
        if (running === current) running = undefined;
      });
      running = current;
      return current;
    },
    whenIdle: async () => {
      while (running) await running.catch(() => undefined);
    },
  };
}
