import { getIsOnline } from '../onlineState';
import { setChangeQueue, setLocalMirror, setReplayRunner, type ChangeQueue, type LocalMirror, type MirrorChange } from '../offlineStore';
import { setFullLoadRoad } from '../requestRoads';
import { syncPendingChanges } from '../syncPendingChanges';
import { createFullLoadRoad } from './fullLoadRoad';
import { openShellDatabase, type OpenDatabase } from './localDatabase';
import { createOfflineCache, type OfflineCache } from './offlineCache';
import { createOutbox, type Outbox } from './outbox';
import { createReplayRunner, DEFAULT_REPLAY_LIMIT, type ReplayRunner } from './replay';
import { createWriter } from './writer';

/** Queued changes as sign-out sees them. */
export interface PendingChangesOfSession {
  isOnline(): boolean;
  /** Sends what can be sent now, after the run in progress (if any) has ended. */
  replay(): Promise<void>;
  pendingChanges(): Promise<number>;
}

export interface LocalStore {
  cache: OfflineCache;
  outbox: Outbox;
  replay: ReplayRunner;
  getAllVessaRequest: ReturnType<typeof createFullLoadRoad>;
  mirror: LocalMirror;
  queue: ChangeQueue;
  clearAllTables(): Promise<void>;
  session: PendingChangesOfSession;
}

/**
 * The offline copy, the outbox and their replay over one database, with one writer for the page:
 * every write of the copy and of the outbox waits for the one before it.
 */
export function createLocalStore(open: OpenDatabase = openShellDatabase): LocalStore {
  const writer = createWriter();
  const cache = createOfflineCache(open, writer);
  const outbox = createOutbox(open, writer, cache);
  const replay = createReplayRunner(outbox);
  const apply = async (change: MirrorChange) => {
    if (change.kind === 'delete') return cache.deleteItem(change.collection, change.id, change.userId);
    if (change.kind === 'appStates') return cache.upsertAppStateBatch(change.items, change.userId);
    return cache.upsertItem(change.collection, change.record, change.userId);
  };
  const clearAllTables = async () => {
    // The outbox table exists before it is emptied, so no change is queued into a table made after.
    await outbox.ready().catch(() => undefined);
    await cache.clearAllTables();
  };
  return {
    cache,
    outbox,
    replay,
    getAllVessaRequest: createFullLoadRoad(cache),
    mirror: { apply },
    queue: { enqueuePendingChange: (change, mirror) => outbox.enqueuePendingChange(change, mirror) },
    clearAllTables,
    session: {
      isOnline: getIsOnline,
      replay: async () => {
        await replay.whenIdle();
        // Runs until one sends less than its limit: what is left then cannot be sent now.
        for (let run = 0; run < 100; run += 1) {
          const counts = await syncPendingChanges({ limit: DEFAULT_REPLAY_LIMIT });
          if (counts.attempted < DEFAULT_REPLAY_LIMIT) break;
        }
      },
      pendingChanges: () => outbox.countPendingChanges(),
    },
  };
}

let shared: LocalStore | undefined;

/**
 * Installs the shell's offline copy, outbox and replay into the fetch wrapper: the full-load
 * road, the change queue, the local mirror and the replay runner. Installing again keeps the one
 * store, and so the one writer, of the page.
 */
export function installLocalStore(): LocalStore {
  shared ??= createLocalStore();
  setFullLoadRoad(shared.getAllVessaRequest);
  setChangeQueue(shared.queue);
  setLocalMirror(shared.mirror);
  setReplayRunner((options) => shared!.replay.processPendingChanges(options));
  return shared;
}
