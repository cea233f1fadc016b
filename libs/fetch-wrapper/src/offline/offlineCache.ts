import { offlineCacheLogger } from '../logger';
import { isPlainObject } from '../mutationRequest';
import type { MirrorChange } from '../offlineStore';
import type { LocalDatabase, OpenDatabase, SqlStatement } from './localDatabase';
import { sha256Hex } from './sha256';
import { quoteSqlIdentifier } from './sqlIdentifier';
import { collectionTableName } from './tableName';
import type { Writer } from './writer';

/** Rows per INSERT of a save: 400 parameters, below the 999 that older SQLite builds allow. */
export const SAVE_BATCH_ROWS = 200;

/** The ten collection names that sign-out empties, "app_states" being the name older builds used. */
const CLEARED_COLLECTIONS = ['annotations', 'clouds', 'books', 'comments', 'bookmarks', 'users', 'tags', 'schoolClouds', 'appStates', 'app_states'];

/** The field that names a record's book, for the collections a one-book load narrows. */
export const BOOK_FIELD: Readonly<Record<string, string>> = { annotations: 'book', bookmarks: 'bookId' };

type Row = { id: string; data: string };

/** How a save treats the rows it does not bring. */
export type SaveScope =
  /** The records are the whole collection: every other row goes. */
  | { kind: 'all' }
  /** The records are all of these books' records: those books' other rows go, the rest stay. */
  | { kind: 'books'; bookIds: string[] }
  /** The records are some of the collection (a page of it): they are added or replaced, nothing goes. */
  | { kind: 'upsert' };

export interface SaveOptions {
  scope?: SaveScope;
  /**
   * The order in which the answer's request was sent. A save older than one already made for
   * the table (that replaced rows) is dropped, so a late answer never overwrites a newer one.
   */
  order?: number;
}

export interface OfflineAnswer {
  result: Record<string, unknown[]>;
  offlineCache: { empty: boolean };
}

export interface OfflineCache {
  saveCollection(name: string, records: unknown[], userId: string | undefined, options?: SaveOptions): Promise<void>;
  saveCollectionInBackground(name: string, records: unknown[], userId: string | undefined, options?: SaveOptions): void;
  backgroundSavesSettled(): Promise<void>;
  upsertItem(name: string, record: Record<string, unknown>, userId: string | undefined): Promise<void>;
  deleteItem(name: string, id: string, userId: string | undefined): Promise<void>;
  upsertAppStateBatch(items: unknown, userId: string | undefined): Promise<void>;
  replaceEntityId(name: string, oldId: string, newId: string, userId: string | undefined): Promise<boolean>;
  retrieveCollection(name: string, userId: string | undefined): Promise<unknown[]>;
  reconstructResponse(requestBody: unknown, userId: string | undefined): Promise<OfflineAnswer>;
  clearAllTables(): Promise<void>;
  /** The writes a mirrored change makes, to run inside a job of the writer (the outbox joins them to its own). */
  mirrorStatements(change: MirrorChange): Promise<{ tables: string[]; statements: SqlStatement[] }>;
  /** Statements that move a cached record to a new id; nothing happens when no row has the old id. */
  rekeyStatements(name: string, oldId: string, newId: string, userId: string | undefined): SqlStatement[];
  /** Tables that a committed transaction of such statements created. */
  tablesCreated(tables: string[]): void;
}

/** The quoted table of a collection for a user; throws the table-name texts for a user id that names none. */
export function quotedTable(collection: string, userId: string | undefined): { name: string; quoted: string } {
  const name = collectionTableName(collection, userId);
  const quoted = quoteSqlIdentifier(name);
  if (!quoted) throw new Error(`Not a table name: ${JSON.stringify(name)}`);
  return { name, quoted };
}

const createTable = (quoted: string) => `CREATE TABLE IF NOT EXISTS ${quoted} (id TEXT PRIMARY KEY, data TEXT)`;

/** Row id of a record: its own id when it has one, else the SHA-256 of its JSON text. */
async function rowOf(record: unknown): Promise<Row | undefined> {
  const data = JSON.stringify(record);
  if (data === undefined) return undefined;
  const own = isPlainObject(record) ? record.id : undefined;
  if (typeof own === 'string' && own !== '') return { id: own, data };
  if (typeof own === 'number' && Number.isFinite(own)) return { id: String(own), data };
  return { id: await sha256Hex(data), data };
}

function insertStatements(quoted: string, rows: Row[]): SqlStatement[] {
  const statements: SqlStatement[] = [];
  for (let start = 0; start < rows.length; start += SAVE_BATCH_ROWS) {
    const batch = rows.slice(start, start + SAVE_BATCH_ROWS);
    statements.push({
      query: `INSERT OR REPLACE INTO ${quoted} (id, data) VALUES ${batch.map(() => '(?, ?)').join(', ')}`,
      values: batch.flatMap((row) => [row.id, row.data]),
    });
  }
  return statements;
}

const appStateKey = (record: unknown) => {
  const tags = isPlainObject(record) && isPlainObject(record.tags) ? record.tags : {};
  const part = (value: unknown) => (typeof value === 'string' ? value : '');
  return `${part(tags.realm)}:${part(tags.bookId)}`;
};

export const temporaryAppStateId = () => `temp-${Date.now()}-${Math.random().toString(36).slice(2, 11).padEnd(9, '0')}`;

/**
 * The offline copy: one table of (id, data) per collection and user in the local database.
 * Every write is a job on the page's one writer; saves run in the background, and every other
 * read or write waits for them first, so an offline read sees saved data and a mirrored change
 * is not wiped by a save that lands after it.
 */
export function createOfflineCache(open: OpenDatabase, writer: Writer): OfflineCache {
  const created = new Set<string>();
  const creating = new Map<string, Promise<void>>();
  const background = new Set<Promise<void>>();
  const newestReplacingSave = new Map<string, number>();
  const warnedUnreadable = new Set<string>();

  const db = (): Promise<LocalDatabase> => open();

  /** Creates a table once; concurrent first uses share the one queued creation. */
  const ensureTable = (name: string, quoted: string): Promise<void> => {
    if (created.has(name)) return Promise.resolve();
    let pending = creating.get(name);
    if (!pending) {
      pending = writer
        .job(async () => {
          await (await db()).execute(createTable(quoted));
        })
        .then(
          () => {
            created.add(name);
            creating.delete(name);
          },
          (error: unknown) => {
            creating.delete(name);
            throw error;
          },
        );
      creating.set(name, pending);
    }
    return pending;
  };

  const backgroundSavesSettled = async (): Promise<void> => {
    while (background.size > 0) await Promise.allSettled([...background]);
  };

  const readRows = async (quoted: string): Promise<Row[]> => (await (await db()).select<Row[]>(`SELECT id, data FROM ${quoted}`)) ?? [];

  /** Parses rows; a row whose data is not JSON is left out, and said once per table. */
  const parseRows = (name: string, rows: Row[]): { id: string; record: unknown }[] => {
    const parsed: { id: string; record: unknown }[] = [];
    let unreadable = 0;
    for (const row of rows) {
      try {
        parsed.push({ id: row.id, record: JSON.parse(row.data) as unknown });
      } catch {
        unreadable += 1;
      }
    }
    if (unreadable > 0 && !warnedUnreadable.has(name)) {
      warnedUnreadable.add(name);
      offlineCacheLogger.warn(`Skipped ${unreadable} unreadable row(s) of table ${name}`);
    }
    return parsed;
  };

  const saveCollection: OfflineCache['saveCollection'] = async (name, records, userId, options = {}) => {
    const { name: table, quoted } = quotedTable(name, userId);
    const scope = options.scope ?? { kind: 'all' };
    if (options.order !== undefined) {
      const newest = newestReplacingSave.get(table);
      if (newest !== undefined && options.order < newest) {
        offlineCacheLogger.log(`Dropped an older answer for table ${table}`);
        return;
      }
      if (scope.kind !== 'upsert') newestReplacingSave.set(table, options.order);
    }
    const list = Array.isArray(records) ? records : [];
    await writer.job(async () => {
      offlineCacheLogger.log(`Saving collection to table: ${table} with ${list.length} items`);
      const rows = (await Promise.all(list.map(rowOf))).filter((row): row is Row => row !== undefined);
      const statements: SqlStatement[] = [{ query: createTable(quoted) }];
      if (scope.kind === 'all') statements.push({ query: `DELETE FROM ${quoted}` });
      if (scope.kind === 'books') {
        const field = BOOK_FIELD[name] ?? 'book';
        // A row whose data is not JSON cannot be read for its book; it is left for a full load.
        statements.push({
          query: `DELETE FROM ${quoted} WHERE (CASE WHEN json_valid(data) THEN json_extract(data, '$.${field}') END) IN (SELECT value FROM json_each(?))`,
          values: [JSON.stringify(scope.bookIds)],
        });
      }
      statements.push(...insertStatements(quoted, rows));
      // One transaction: cut short, the table keeps its old rows instead of a part of the new ones.
      await (await db()).executeTransaction(statements);
      created.add(table);
      offlineCacheLogger.log(`Saved collection "${table}" successfully.`);
    });
  };

  const saveCollectionInBackground: OfflineCache['saveCollectionInBackground'] = (name, records, userId, options) => {
    const save = saveCollection(name, records, userId, options).catch((error: unknown) => {
      offlineCacheLogger.warn(`Failed to save collection "${name}" to cache:`, error);
    });
    background.add(save);
    void save.finally(() => background.delete(save));
  };

  /** Runs statements of the copy as one job, after the background saves. */
  const writeJob = async (tables: string[], build: (database: LocalDatabase) => Promise<SqlStatement[]>): Promise<void> => {
    await backgroundSavesSettled();
    await writer.job(async () => {
      const database = await db();
      const statements = await build(database);
      if (statements.length === 0) return;
      await database.executeTransaction(statements);
      for (const table of tables) created.add(table);
    });
  };

  const appStateStatements = async (database: LocalDatabase, items: unknown, userId: string | undefined) => {
    if (!Array.isArray(items) || items.length === 0) return [];
    const { name, quoted } = quotedTable('appStates', userId);
    const byKey = new Map<string, { id: string; record: Record<string, unknown> }>();
    // A table not made yet has no rows to match.
    const rows = await database.select<Row[]>(`SELECT id, data FROM ${quoted}`).catch(() => [] as Row[]);
    for (const { id, record } of parseRows(name, rows ?? [])) {
      if (isPlainObject(record)) byKey.set(appStateKey(record), { id, record });
    }
    const statements: SqlStatement[] = [{ query: createTable(quoted) }];
    for (const item of items) {
      if (!isPlainObject(item)) continue;
      const key = appStateKey(item);
      const old = byKey.get(key);
      // A new app state has no server id until the next good load replaces the table.
      const id = old?.id ?? temporaryAppStateId();
      const record = { ...(old?.record ?? {}), ...item, id };
      byKey.set(key, { id, record });
      statements.push({ query: `INSERT OR REPLACE INTO ${quoted} (id, data) VALUES (?, ?)`, values: [id, JSON.stringify(record)] });
    }
    return statements;
  };

  const mirrorStatements: OfflineCache['mirrorStatements'] = async (change) => {
    const { name, quoted } = quotedTable(change.kind === 'appStates' ? 'appStates' : change.collection, change.userId);
    if (change.kind === 'appStates') return { tables: [name], statements: await appStateStatements(await db(), change.items, change.userId) };
    if (change.kind === 'delete') return { tables: [name], statements: [{ query: createTable(quoted) }, { query: `DELETE FROM ${quoted} WHERE id = ?`, values: [change.id] }] };
    return {
      tables: [name],
      statements: [
        { query: createTable(quoted) },
        { query: `INSERT OR REPLACE INTO ${quoted} (id, data) VALUES (?, ?)`, values: [change.record.id, JSON.stringify(change.record)] },
      ],
    };
  };

  const rekeyStatements: OfflineCache['rekeyStatements'] = (name, oldId, newId, userId) => {
    const { quoted } = quotedTable(name, userId);
    if (oldId === newId) return [];
    return [
      { query: createTable(quoted) },
      {
        query: `INSERT OR REPLACE INTO ${quoted} (id, data) SELECT ?, json_set(data, '$.id', ?) FROM ${quoted} WHERE id = ? AND json_valid(data)`,
        values: [newId, newId, oldId],
      },
      { query: `DELETE FROM ${quoted} WHERE id = ?`, values: [oldId] },
    ];
  };

  const retrieveCollection: OfflineCache['retrieveCollection'] = async (name, userId) => {
    const { name: table, quoted } = quotedTable(name, userId);
    await backgroundSavesSettled();
    await ensureTable(table, quoted);
    return parseRows(table, await readRows(quoted)).map(({ record }) => record);
  };

  const reconstructResponse: OfflineCache['reconstructResponse'] = async (requestBody, userId) => {
    const answer: OfflineAnswer = { result: {}, offlineCache: { empty: true } };
    if (!isPlainObject(requestBody)) {
      offlineCacheLogger.error('Invalid request body format. Expected an object.');
      return answer;
    }
    const bookIds = Array.isArray(requestBody.filterBookIds) ? new Set(requestBody.filterBookIds.map(String)) : undefined;
    for (const [key, opts] of Object.entries(requestBody)) {
      if (!isPlainObject(opts) || opts.get !== true) continue;
      const name = key.replace('Opts', 's');
      try {
        let records = await retrieveCollection(name, userId);
        // A one-book load answers only that book's records, as the server would.
        const field = BOOK_FIELD[name];
        if (bookIds && field) records = records.filter((record) => isPlainObject(record) && bookIds.has(String(record[field])));
        answer.result[name] = records;
        if (records.length > 0) answer.offlineCache.empty = false;
      } catch (error) {
        offlineCacheLogger.error(`Could not read the cached collection "${name}":`, error);
      }
    }
    return answer;
  };

  /**
   * Signing out must leave nothing of the user on a machine that others use. The user's own
   * tables, whose names carry the user's id, are dropped; the tables of no user and the outbox are
   * emptied. Secure deletion zeroes what the statements free, so the file keeps no trace of the
   * rows either.
   */
  const clearAllTables: OfflineCache['clearAllTables'] = async () => {
    try {
      await backgroundSavesSettled();
      await writer.job(async () => {
        const database = await db();
        const statements: SqlStatement[] = [];
        const dropped: string[] = [];
        const tables = await database.select<{ name: string }[]>("SELECT name FROM sqlite_master WHERE type = 'table'");
        const names = (tables ?? []).map((row) => row.name);
        for (const collection of CLEARED_COLLECTIONS) {
          // Only the per-user tables of this very name: "annotationsx_u1" is another collection's.
          const prefix = `${collection}_`.toLowerCase();
          for (const name of names) {
            const lower = name.toLowerCase();
            const shared = lower === collection.toLowerCase();
            if (!shared && !(lower.startsWith(prefix) && lower.length > prefix.length)) continue;
            const quoted = quoteSqlIdentifier(name);
            if (!quoted) continue;
            if (shared) {
              statements.push({ query: `DELETE FROM ${quoted}` });
            } else {
              statements.push({ query: `DROP TABLE ${quoted}` });
              dropped.push(name);
            }
          }
        }
        if (names.includes('pending_changes')) statements.push({ query: 'DELETE FROM pending_changes' });
        if (statements.length === 0) return;
        await database.execute('PRAGMA secure_delete = ON');
        await database.executeTransaction(statements);
        // A dropped table is made again by the next write that needs it.
        for (const name of dropped) created.delete(name);
      });
    } catch (error) {
      offlineCacheLogger.error('Error clearing database tables:', error);
    }
  };

  return {
    saveCollection,
    saveCollectionInBackground,
    backgroundSavesSettled,
    upsertItem: async (name, record, userId) => {
      const { name: table } = quotedTable(name, userId);
      const row = await rowOf(record);
      if (!row) return;
      const change: MirrorChange = { kind: 'upsert', collection: name, record: { ...record, id: row.id }, userId };
      await writeJob([table], async () => (await mirrorStatements(change)).statements);
    },
    deleteItem: async (name, id, userId) => {
      const change: MirrorChange = { kind: 'delete', collection: name, id, userId };
      await writeJob([quotedTable(name, userId).name], async () => (await mirrorStatements(change)).statements);
    },
    upsertAppStateBatch: async (items, userId) => {
      if (!Array.isArray(items) || items.length === 0) return;
      await writeJob([quotedTable('appStates', userId).name], (database) => appStateStatements(database, items, userId));
    },
    replaceEntityId: async (name, oldId, newId, userId) => {
      const { name: table, quoted } = quotedTable(name, userId);
      await backgroundSavesSettled();
      return writer.job(async () => {
        const database = await db();
        if (oldId === newId) {
          await database.execute(createTable(quoted));
          return ((await database.select<Row[]>(`SELECT id FROM ${quoted} WHERE id = ?`, [oldId])) ?? []).length > 0;
        }
        const results = await database.executeTransaction(rekeyStatements(name, oldId, newId, userId));
        created.add(table);
        return (results[2]?.rowsAffected ?? 0) > 0;
      });
    },
    retrieveCollection,
    reconstructResponse,
    clearAllTables,
    mirrorStatements,
    rekeyStatements,
    tablesCreated: (tables) => tables.forEach((table) => created.add(table)),
  };
}
