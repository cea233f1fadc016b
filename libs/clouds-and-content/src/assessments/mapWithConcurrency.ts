/** Requests a view keeps open at once. */
export const MAX_OPEN_REQUESTS = 6;

/**
 * Maps every item through `work` with at most `limit` calls running, the results in input order.
 * The first failure rejects the whole map; calls already running still finish, but no new one
 * starts after it.
 */
export async function mapWithConcurrency<T, R>(
  items: readonly T[],
  work: (item: T, index: number) => Promise<R>,
  limit = MAX_OPEN_REQUESTS,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let cursor = 0;
  let failed = false;
  const worker = async () => {
    while (!failed && cursor < items.length) {
      const index = cursor++;
      try {
        results[index] = await work(items[index], index);
      } catch (error) {
        failed = true;
        throw error;
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(Math.max(1, limit), items.length) }, worker));
  return results;
}
