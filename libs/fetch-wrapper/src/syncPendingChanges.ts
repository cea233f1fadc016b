import { adaptiveFetch } from './adaptiveFetch';
import { currentLogin } from './authHooks';
import { getReplayRunner, type ReplayCounts } from './offlineStore';

/**
 * Runs the outbox replay under the current login. It sends with the
 * transport switch, never with `vessaFetch`, which would queue the changes
 * again.
 */
export async function syncPendingChanges(options: { userId?: string | null; limit?: number } = {}): Promise<ReplayCounts> {
  const replay = getReplayRunner();
  if (!replay) return { attempted: 0, synced: 0, failed: 0 };
  return replay({ ...options, fetch: adaptiveFetch, getLogin: currentLogin });
}
