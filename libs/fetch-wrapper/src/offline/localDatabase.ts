import { Database, type QueryResult, type SqlStatement } from '@quillmere/vessa-api';

/** The shell's local database: the copy of the user's collections and the outbox. */
export const LOCAL_DATABASE = 'sqlite:quillmere.sqlite';

/**
 * What the offline cache and the outbox need of a database: the SQL facility's `Database`.
 * Values always travel as bound parameters.
 */
export interface LocalDatabase {
  execute(query: string, values?: unknown[]): Promise<QueryResult>;
  select<T>(query: string, values?: unknown[]): Promise<T>;
  executeTransaction(statements: SqlStatement[]): Promise<QueryResult[]>;
}

export type OpenDatabase = () => Promise<LocalDatabase>;

/** Loading answers the same open database each time, so every operation asks afresh. */
export const openShellDatabase: OpenDatabase = () => Database.load(LOCAL_DATABASE);

export type { SqlStatement };
