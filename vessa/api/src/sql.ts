import { invoke } from './core.ts';

export interface QueryResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** One statement of a transaction, with the values bound to its "?" parameters. */
export interface SqlStatement {
  query: string;
  values?: unknown[];
}

// A database of the SQL facility, named "sqlite:{file name}" (a file in the app's config folder).
// Values are bound to the "?" parameters of the query, never spliced into it.
export class Database {
  private constructor(readonly path: string) {}

  static async load(path: string): Promise<Database> {
    return new Database(await invoke<string>('plugin:sql|load', { db: path }));
  }

  // A handle without opening; the first statement fails unless `load` ran.
  static get(path: string): Database {
    return new Database(path);
  }

  async execute(query: string, bindValues: unknown[] = []): Promise<QueryResult> {
    const [rowsAffected, lastInsertId] = await invoke<[number, number]>('plugin:sql|execute', {
      db: this.path,
      query,
      values: bindValues,
    });
    return { rowsAffected, lastInsertId };
  }

  // Runs the statements in order as one transaction: all of them take effect, or none when one
  // fails (the promise then rejects with SQLite's text). Answers one result per statement.
  async executeTransaction(statements: SqlStatement[]): Promise<QueryResult[]> {
    const answers = await invoke<[number, number][]>('plugin:sql|execute_transaction', {
      db: this.path,
      statements: statements.map(({ query, values }) => ({ query, values: values ?? [] })),
    });
    return answers.map(([rowsAffected, lastInsertId]) => ({ rowsAffected, lastInsertId }));
  }

  async select<T>(query: string, bindValues: unknown[] = []): Promise<T> {
    return invoke<T>('plugin:sql|select', { db: this.path, query, values: bindValues });
  }

  async close(): Promise<boolean> {
    return invoke<boolean>('plugin:sql|close', { db: this.path });
  }
}
