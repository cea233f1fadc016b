/** How long a claim on the next toolbar toggle lasts. */
export const TOOLBAR_TOGGLE_SKIP_MS = 1000;

let claimedAt: number | undefined;

/**
 * Claims the next tap or click on the pages: something already handled the press (a card was
 * left, a highlight was picked), so it must not also show or hide the toolbars.
 */
export function skipNextToolbarToggle(now = Date.now()): void {
  claimedAt = now;
}

/** Whether this toggle was claimed within the last second; a claim is answered once. */
export function shouldSkipToolbarToggle(now = Date.now()): boolean {
  const claimed = claimedAt !== undefined && now - claimedAt <= TOOLBAR_TOGGLE_SKIP_MS;
  claimedAt = undefined;
  return claimed;
}
