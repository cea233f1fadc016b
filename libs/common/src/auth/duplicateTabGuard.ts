import type { AreaLogger } from '../logger/qmLogger';

const LOCK_KEY = '__lock';

/**
 * A copied browser tab starts with a copy of its origin's session storage,
 * refresh token included. Two tabs using one refresh token would make the
 * provider revoke the whole grant, so a tab that finds the lock of a live tab
 * empties its session storage first. The lock is let go when the page is
 * hidden or unloaded, so a reload or a return to the tab keeps its session.
 */
export function installDuplicateTabGuard(win: Window, logger: AreaLogger): void {
  const storage = win.sessionStorage;
  const release = () => storage.removeItem(LOCK_KEY);
  win.addEventListener('pagehide', release);
  win.addEventListener('beforeunload', release);
  win.document.addEventListener('visibilitychange', () => {
    if (win.document.visibilityState === 'hidden') release();
    else storage.setItem(LOCK_KEY, '1');
  });
  if (storage.getItem(LOCK_KEY) !== null && !win.location.href.includes('/authentication/')) {
    storage.clear();
    logger.warn('Found a lock in session storage. The storage was cleared.');
  }
  storage.setItem(LOCK_KEY, '1');
}
