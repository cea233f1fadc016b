export const FIRST_LOAD_TRIES = 3;
/** The wait after a failed try grows by this much per try: 2 s after the first, 4 s after the second. */
export const FIRST_LOAD_RETRY_STEP_MS = 2_000;

export interface FirstLoadDeps {
  /** Runs one load; answers whether any of its requests failed. */
  load: (withProgress: boolean) => Promise<boolean>;
  /** Whether the session this load serves is still the signed-in one. */
  isCurrent: () => boolean;
  sleep: (ms: number) => Promise<void>;
}

/**
 * The first load of a sign-in: up to three tries, the first with progress shown. A failed try
 * waits longer each time, and a load for a session that has ended stops, so it never fills the
 * store of the user who came after. After the last failure the home page's retry and the next
 * focus of the window are left to try again.
 */
export async function runFirstLoad({ load, isCurrent, sleep }: FirstLoadDeps): Promise<void> {
  for (let attempt = 1; attempt <= FIRST_LOAD_TRIES; attempt++) {
    const failed = await load(attempt === 1);
    if (!failed || attempt === FIRST_LOAD_TRIES || !isCurrent()) return;
    await sleep(FIRST_LOAD_RETRY_STEP_MS * attempt);
    if (!isCurrent()) return;
  }
}
