import type { AppStateTags } from '../../records/storeRecords';

/**
 * The body of an app-state write. The server matches the whole `tags` map and
 * keeps the newest state by `date` without merging, so every write carries
 * every tag and the whole state.
 */
export function appStateWriteBody(tags: AppStateTags, state: unknown, now: Date) {
  return [{ tags, state, date: now.toISOString(), version: '3' }];
}
