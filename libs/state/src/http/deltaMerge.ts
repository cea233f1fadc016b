import type { DeltaRecord } from '../records/storeRecords';

/**
 * Applies a delta to a held list: a held record with a delta record's id is
 * replaced (or dropped when the delta marks it deleted); delta records that
 * matched nothing and are not deleted are added, keeping the delta's order, at
 * the front (newest first) or at the end.
 */
export function deltaMerge<T extends DeltaRecord>(held: readonly T[], delta: readonly T[], newAt: 'front' | 'end' = 'front'): T[] {
  if (delta.length === 0) return held as T[];
  const byId = new Map<string, T>();
  for (const record of delta) byId.set(record.id, record);
  const matched = new Set<string>();
  const merged: T[] = [];
  for (const record of held) {
    const update = byId.get(record.id);
    if (!update) {
      merged.push(record);
      continue;
    }
    matched.add(record.id);
    if (!update.deleted) merged.push(update);
  }
  const added = delta.filter((record, index) => {
    if (matched.has(record.id) || record.deleted) return false;
    // A delta that names one id twice adds it once, as its last version.
    return delta.findLastIndex((other) => other.id === record.id) === index;
  });
  return newAt === 'front' ? [...added, ...merged] : [...merged, ...added];
}
