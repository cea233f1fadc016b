import { outboxLogger } from '../logger';
import type { MirrorChange, PendingChangeInput } from '../offlineStore';
import type { LocalDatabase, OpenDatabase, SqlStatement } from './localDatabase';
import type { OfflineCache } from './offlineCache';
import { sha256Hex } from './sha256';
import type { Writer } from './writer';

export type PendingChangeStatus = 'pending' | 'synced' | 'failed';

export interface PendingChange extends PendingChangeInput {
  id: string;
  status: PendingChangeStatus;
  createdAt: number;
  attempts: number;
  lastError: string | null;
  nextAttemptAt: number;
}

const TABLE = 'pending_changes';

const CREATE_TABLE = `CREATE TABLE IF NOT EXISTS ${TABLE} (
  id TEXT PRIMARY KEY,
  userId TEXT,
  url TEXT NOT NULL,
  method TEXT NOT NULL,
  headers TEXT,
  body TEXT,
  entityType TEXT,
  entityId TEXT,
  action TEXT NOT NULL,
  status TEXT NOT NULL,
  createdAt INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  lastError TEXT,
  nextAttemptAt INTEGER NOT NULL DEFAULT 0
)`;

const INDEXES = [
  `CREATE INDEX IF NOT EXISTS idx_pending_changes_status_createdAt ON ${TABLE} (status, createdAt)`,
  `CREATE INDEX IF NOT EXISTS idx_pending_changes_userId ON ${TABLE} (userId)`,
];

type StoredRow = Omit<PendingChange, 'headers' | 'nextAttemptAt'> & { headers: string | null; nextAttemptAt: number | null };

/** The id of a change: the same change queued twice is one row. */
export function pendingChangeId(change: PendingChangeInput): Promise<string> {
  const { url, method, body, entityType, entityId, action, userId } = change;
  const key = { url, method, body, entityType, entityId, action, userId };
  return sha256Hex(JSON.stringify(key, (_name, value: unknown) => (value === undefined ? null : value)));
}

function headersOf(text: string | null): Record<string, string> {
  if (!text) return {};
  try {
    const parsed = JSON.parse(text) as unknown;
    return typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, string>) : {};
  } catch {
    return {};
  }
}

const fromRow = (row: StoredRow): PendingChange => ({ ...row, headers: headersOf(row.headers), nextAttemptAt: row.nextAttemptAt ?? 0 });

export interface ListOptions {
  /** Only this user's rows; null selects the rows without a user. */
  userId?: string | null;
  status?: PendingChangeStatus;
  limit?: number;
}

export interface Outbox {
  enqueuePendingChange(change: PendingChangeInput, mirror?: MirrorChange): Promise<PendingChange>;
  listPendingChanges(options?: ListOptions): Promise<PendingChange[]>;
  countPendingChanges(): Promise<number>;
  markPendingChangeSynced(id: string): Promise<void>;
  markPendingChangeFailed(id: string, error: string, countAttempt?: boolean): Promise<void>;
  recordPendingChangeError(id: string, error: string): Promise<void>;
  markPendingChangeBackoff(id: string, error: string, nextAttemptAt: number): Promise<void>;
  replaceIdInPendingChanges(oldId: string, newId: string): Promise<void>;
  /**
   * The outcome of an accepted add of a temporary id, as one transaction: the change synced,
   * the later changes and the cached record moved to the server's id. Cut between these, a
   * record made offline would have its later changes sent under an id the server never knew.
   */
  markAddSynced(change: PendingChange, serverId: string): Promise<void>;
  /** Makes sure the table exists in its current layout. */
  ready(): Promise<void>;
}

export const markSyncedStatement = (id: string): SqlStatement => ({
  query: `UPDATE ${TABLE} SET status = 'synced', lastError = NULL WHERE id = ?`,
  values: [id],
});

export const replaceIdStatement = (oldId: string, newId: string): SqlStatement => ({
  query: `UPDATE ${TABLE} SET
    url = REPLACE(url, ?1, ?2),
    body = CASE WHEN body IS NULL THEN NULL ELSE REPLACE(body, ?1, ?3) END,
    entityId = CASE WHEN entityId = ?1 THEN ?3 ELSE entityId END
    WHERE status = 'pending' AND (INSTR(url, ?1) > 0 OR INSTR(COALESCE(body, ''), ?1) > 0 OR entityId = ?1)`,
  values: [oldId, encodeURIComponent(newId), newId],
});

/**
 * The outbox: changes that could not be sent, in the table "pending_changes" of the local
 * database, written through the same writer as the offline copy.
 */
export function createOutbox(open: OpenDatabase, writer: Writer, cache: OfflineCache): Outbox {
  let readiness: Promise<void> | undefined;

  const ready = (): Promise<void> => {
    readiness ??= writer
      .job(async () => {
        const database = await open();
        const existing = await database.select<{ sql: string | null }[]>("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", [TABLE]);
        const statements: SqlStatement[] = [];
        if (!existing?.length) statements.push({ query: CREATE_TABLE });
        // Tables of older builds lack the backoff column; their rows read 0, any time.
        else if (!(existing[0].sql ?? '').includes('nextAttemptAt'))
          statements.push({ query: `ALTER TABLE ${TABLE} ADD COLUMN nextAttemptAt INTEGER NOT NULL DEFAULT 0` });
        statements.push(...INDEXES.map((query) => ({ query })));
        await database.executeTransaction(statements);
      })
      .catch((error: unknown) => {
        readiness = undefined;
        throw error;
      });
    return readiness;
  };

  const write = async (statements: SqlStatement[]): Promise<void> => {
    await ready();
    await writer.job(async () => {
      await (await open()).executeTransaction(statements);
    });
  };

  const enqueuePendingChange: Outbox['enqueuePendingChange'] = async (change, mirror) => {
    await ready();
    const record: PendingChange = {
      ...change,
      id: await pendingChangeId(change),
      status: 'pending',
      createdAt: Date.now(),
      attempts: 0,
      lastError: null,
      nextAttemptAt: 0,
    };
    const insert: SqlStatement = {
      query: `INSERT OR REPLACE INTO ${TABLE}
        (id, userId, url, method, headers, body, entityType, entityId, action, status, createdAt, attempts, lastError, nextAttemptAt)
        VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?, 0, NULL, 0)`,
      values: [
        record.id,
        record.userId,
        record.url,
        record.method,
        JSON.stringify(record.headers ?? {}),
        record.body,
        record.entityType,
        record.entityId,
        record.action,
        record.createdAt,
      ],
    };
    // The mirror waits for the background saves, like every write of the copy but a save.
    if (mirror) await cache.backgroundSavesSettled();
    await writer.job(async () => {
      const database = await open();
      let mirrored: { tables: string[]; statements: SqlStatement[] } = { tables: [], statements: [] };
      if (mirror) {
        try {
          mirrored = await cache.mirrorStatements(mirror);
        } catch (error) {
          // A user id that names no table: the change is still kept, without a local copy.
          outboxLogger.warn('The queued change has no local copy:', error);
        }
      }
      await database.executeTransaction([insert, ...mirrored.statements]);
      cache.tablesCreated(mirrored.tables);
    });
    return record;
  };

  const listPendingChanges: Outbox['listPendingChanges'] = async ({ userId, status, limit } = {}) => {
    await ready();
    const where: string[] = [];
    const values: unknown[] = [];
    if (status !== undefined) {
      where.push('status = ?');
      values.push(status);
    }
    if (userId === null) where.push('userId IS NULL');
    else if (userId !== undefined) {
      where.push('userId = ?');
      values.push(userId);
    }
    let query = `SELECT * FROM ${TABLE}${where.length ? ` WHERE ${where.join(' AND ')}` : ''} ORDER BY createdAt, rowid`;
    if (limit !== undefined) {
      query += ' LIMIT ?';
      values.push(limit);
    }
    const rows = (await (await open()).select<StoredRow[]>(query, values)) ?? [];
    return rows.map(fromRow);
  };

  return {
    ready,
    enqueuePendingChange,
    listPendingChanges,
    // Counted behind every write queued before, so a change answered as queued is in the count.
    countPendingChanges: async () => {
      await ready();
      return writer.job(async () => {
        const database: LocalDatabase = await open();
        const rows = await database.select<{ n: number }[]>(`SELECT COUNT(*) AS n FROM ${TABLE} WHERE status = 'pending'`);
        return Number(rows?.[0]?.n ?? 0);
      });
    },
    markPendingChangeSynced: (id) => write([markSyncedStatement(id)]),
    markPendingChangeFailed: (id, error, countAttempt = true) =>
      write([{ query: `UPDATE ${TABLE} SET status = 'failed', lastError = ?, attempts = attempts + ? WHERE id = ?`, values: [error, countAttempt ? 1 : 0, id] }]),
    recordPendingChangeError: (id, error) => write([{ query: `UPDATE ${TABLE} SET lastError = ? WHERE id = ?`, values: [error, id] }]),
    markPendingChangeBackoff: (id, error, nextAttemptAt) =>
      write([{ query: `UPDATE ${TABLE} SET lastError = ?, attempts = attempts + 1, nextAttemptAt = ? WHERE id = ?`, values: [error, nextAttemptAt, id] }]),
    replaceIdInPendingChanges: (oldId, newId) => write([replaceIdStatement(oldId, newId)]),
    markAddSynced: async (change, serverId) => {
      let rekey: SqlStatement[] = [];
      try {
        rekey = cache.rekeyStatements(`${change.entityType}s`, change.entityId ?? '', serverId, change.userId ?? undefined);
      } catch (error) {
        outboxLogger.warn('The cached record cannot be moved to its new id:', error);
      }
      await cache.backgroundSavesSettled();
      await write([markSyncedStatement(change.id), replaceIdStatement(change.entityId ?? '', serverId), ...rekey]);
    },
  };
}
