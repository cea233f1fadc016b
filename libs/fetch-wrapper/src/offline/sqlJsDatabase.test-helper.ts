import initSqlJs, { type Database as SqlJsDatabase, type SqlValue } from 'sql.js';
import type { LocalDatabase } from './localDatabase';

export interface TestDatabase extends LocalDatabase {
  raw: SqlJsDatabase;
  /** Rows of a query, as objects. */
  rows<T = Record<string, unknown>>(query: string, values?: unknown[]): T[];
  /** Makes the next statement whose text contains `fragment` fail, as a cut connection would. */
  failNext(fragment: string): void;
}

const bindable = (values: unknown[] = []): SqlValue[] =>
  values.map((value) =>
    value === undefined ? null : typeof value === 'boolean' ? Number(value) : typeof value === 'object' && value !== null ? JSON.stringify(value) : (value as SqlValue),
  );

/**
 * A real SQLite (compiled to WebAssembly) behind the SQL facility's `Database` shape: failures
 * reject with SQLite's text as the facility does, and a transaction is all or nothing.
 */
export async function createTestDatabase(): Promise<TestDatabase> {
  const SQL = await initSqlJs();
  const raw = new SQL.Database();
  let failing: string | undefined;

  const rows = <T,>(query: string, values?: unknown[]): T[] => {
    const statement = raw.prepare(query);
    try {
      statement.bind(bindable(values));
      const out: T[] = [];
      while (statement.step()) out.push(statement.getAsObject() as T);
      return out;
    } finally {
      statement.free();
    }
  };
  const run = (query: string, values?: unknown[]) => {
    if (failing !== undefined && query.includes(failing)) {
      failing = undefined;
      throw new Error('disk I/O error');
    }
    raw.run(query, bindable(values));
    const changes = raw.getRowsModified();
    const [{ id }] = rows<{ id: number }>('SELECT last_insert_rowid() AS id');
    return { rowsAffected: changes, lastInsertId: id };
  };
  const asText = (error: unknown) => (error instanceof Error ? error.message : String(error));

  return {
    raw,
    rows,
    failNext: (fragment) => void (failing = fragment),
    async execute(query, values) {
      try {
        return run(query, values);
      } catch (error) {
        throw asText(error);
      }
    },
    async select<T>(query: string, values?: unknown[]) {
      try {
        return rows(query, values) as T;
      } catch (error) {
        throw asText(error);
      }
    },
    async executeTransaction(statements) {
      raw.run('BEGIN IMMEDIATE');
      try {
        const results = statements.map(({ query, values }) => run(query, values));
        raw.run('COMMIT');
        return results;
      } catch (error) {
        raw.run('ROLLBACK');
        throw asText(error);
      }
    },
  };
}
