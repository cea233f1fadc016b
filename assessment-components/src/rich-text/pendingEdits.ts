/**
 * Editors wait a moment before they report an edit. Whoever is about to read every answer (a save,
 * a hand-in, a backup) first asks all of them to report what they hold now.
 */
const flushers = new Set<() => void>();

export function registerPendingEdit(flush: () => void): () => void {
  flushers.add(flush);
  return () => flushers.delete(flush);
}

/** Makes every editor report its waiting edit at once. */
export function flushPendingEdits(): void {
  for (const flush of [...flushers]) flush();
}
