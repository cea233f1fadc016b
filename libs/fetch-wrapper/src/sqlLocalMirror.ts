import { isPlainObject } from './mutationRequest';
import type { LocalMirror } from './offlineStore';
import { Database } from '@quillmere/vessa-api';
import { quoteSqlIdentifier } from './sqlIdentifier';
import { collectionTableName } from './tableName';

export const LOCAL_DATABASE = 'sqlite:quillmere.sqlite';

type Row = { id: string; data: string };

const appStateKey = (record: unknown) => {
  const tags = isPlainObject(record) && isPlainObject(record.tags) ? record.tags : {};
  return `${typeof tags.realm === 'string' ? tags.realm : ''}:${typeof tags.bookId === 'string' ? tags.bookId : ''}`;
};

/**
 * The local copy in the shell's SQLite database: one table of (id, data)
 * per collection and user. Writes run one after another on one chain, so a
 * later change never lands before an earlier one.
 */
export function createSqlLocalMirror(database: string = LOCAL_DATABASE): LocalMirror {
  let chain: Promise<unknown> = Promise.resolve();
  const created = new Set<string>();

  const job = <T>(work: () => Promise<T>): Promise<T> => {
    const next = chain.then(work, work);
    chain = next.catch(() => undefined);
    return next;
  };
  // Loading answers the same open database each time; asking per statement survives a reload of the facility.
  const execute = async (query: string, values: unknown[] = []) => (await Database.load(database)).execute(query, values);
  const select = async (query: string, values: unknown[] = []) => (await Database.load(database)).select<Row[]>(query, values);

  /** The quoted table of a collection, created on first use; a name that is not a safe identifier is refused. */
  const table = async (collection: string, userId: string | undefined) => {
    const name = collectionTableName(collection, userId);
    const quoted = quoteSqlIdentifier(name);
    if (!quoted) throw new Error(`Not a table name: ${JSON.stringify(name)}`);
    if (!created.has(name)) {
      await execute(`CREATE TABLE IF NOT EXISTS ${quoted} (id TEXT PRIMARY KEY, data TEXT)`);
      created.add(name);
    }
    return quoted;
  };

  return {
    upsertItem: (collection, record, userId) =>
      job(async () => {
        const quoted = await table(collection, userId);
        await execute(`INSERT OR REPLACE INTO ${quoted} (id, data) VALUES (?, ?)`, [record.id, JSON.stringify(record)]);
      }),
    deleteItem: (collection, id, userId) =>
      job(async () => {
        const quoted = await table(collection, userId);
        await execute(`DELETE FROM ${quoted} WHERE id = ?`, [id]);
      }),
    upsertAppStateBatch: (items, userId) =>
      job(async () => {
        if (!Array.isArray(items) || items.length === 0) return;
        const quoted = await table('appStates', userId);
        const rows = await select(`SELECT id, data FROM ${quoted}`);
        const byKey = new Map<string, { id: string; record: Record<string, unknown> }>();
        for (const row of rows ?? []) {
          try {
            const record = JSON.parse(row.data) as Record<string, unknown>;
            byKey.set(appStateKey(record), { id: row.id, record });
          } catch {
            // An unreadable row is replaced by the next full load.
          }
        }
        for (const item of items) {
          if (!isPlainObject(item)) continue;
          const old = byKey.get(appStateKey(item));
          const id = old?.id ?? `temp-${Date.now()}-${Math.random().toString(36).slice(2, 11)}`;
          const record = { ...(old?.record ?? {}), ...item, id };
          byKey.set(appStateKey(item), { id, record });
          await execute(`INSERT OR REPLACE INTO ${quoted} (id, data) VALUES (?, ?)`, [id, JSON.stringify(record)]);
        }
      }),
  };
}
