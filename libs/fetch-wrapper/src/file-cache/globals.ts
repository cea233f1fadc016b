import type { FifoLimit } from './fifoLimit';

// The cache's bookkeeping lives on the window, one set per page, so that every copy of this
// module that a bundle may contain shares the same maps.
interface CacheGlobals {
  __qm_downloadIds?: Map<string, string>;
  __qm_knownExisting?: Map<string, string>;
  __qm_resolvedMediaUrls?: Map<string, string>;
  __qm_pendingResolutions?: Map<string, Promise<string>>;
  __qm_resolveSemaphore?: FifoLimit;
  __qm_appDataDirPath?: Promise<string>;
}

function scope(): CacheGlobals {
  return globalThis as unknown as CacheGlobals;
}

export function downloadIds(): Map<string, string> {
  return (scope().__qm_downloadIds ??= new Map());
}

/** Cache file names confirmed on disk, each with the URL whose copy it was confirmed to be. */
export function knownExisting(): Map<string, string> {
  return (scope().__qm_knownExisting ??= new Map());
}

export function resolvedMediaUrls(): Map<string, string> {
  return (scope().__qm_resolvedMediaUrls ??= new Map());
}

export function pendingResolutions(): Map<string, Promise<string>> {
  return (scope().__qm_pendingResolutions ??= new Map());
}

export const MEDIA_RESOLUTIONS_MAX = 8;

export function resolveSemaphore(): FifoLimit {
  return (scope().__qm_resolveSemaphore ??= { queue: [], inFlight: 0, max: MEDIA_RESOLUTIONS_MAX });
}

/** The application-data directory, asked of the shell once per page. */
export function appDataDirPath(ask: () => Promise<string>): Promise<string> {
  const g = scope();
  if (!g.__qm_appDataDirPath) {
    g.__qm_appDataDirPath = ask();
    // A failed answer is not kept, so the next resolution asks again.
    g.__qm_appDataDirPath.catch(() => {
      g.__qm_appDataDirPath = undefined;
    });
  }
  return g.__qm_appDataDirPath;
}

/** Forgets all bookkeeping; for tests, which each start a fresh page. */
export function resetFileCacheGlobals(): void {
  const g = scope();
  delete g.__qm_downloadIds;
  delete g.__qm_knownExisting;
  delete g.__qm_resolvedMediaUrls;
  delete g.__qm_pendingResolutions;
  delete g.__qm_resolveSemaphore;
  delete g.__qm_appDataDirPath;
}
