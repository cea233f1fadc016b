/**
 * One first-in, first-out chain of database writes for the page: a job starts only when the one
 * before it has ended, whatever its outcome, so a later write never lands before an earlier one.
 */
export interface Writer {
  job<T>(work: () => Promise<T>): Promise<T>;
}

export function createWriter(): Writer {
  let chain: Promise<unknown> = Promise.resolve();
  return {
    job<T>(work: () => Promise<T>): Promise<T> {
      const next = chain.then(work, work);
      chain = next.catch(() => undefined);
      return next;
    },
  };
}
