/**
 * When the form's answers are saved. It knows nothing of React or of the form: it is told that a
 * change happened (`request`) and calls `save`, which reads the form's values as it starts.
 *
 * - A change schedules a save `delayMs` after the last change (a trailing debounce).
 * - At most one save runs. A change while one runs marks a single follow-up, which starts when
 *   the running save ends and reads the values as they are then; many changes during one save
 *   still give one follow-up.
 * - Nothing is saved while `canSave` says no (the form is not filled yet, or there is no
 *   attempt); such a request is dropped, not kept for later.
 * - A failed save is reported and not tried again by itself; the next change or `saveNow`
 *   saves again.
 * - Handing in (`beginSubmit`) cancels the pending debounce and any follow-up, blocks new saves
 *   and waits for the running one, so the hand-in is the last write. `endSubmit` lets saves run
 *   again after a failed hand-in; `close` stops every later save after a good one.
 */

export interface AutosaveSchedulerOptions {
  /** Saves the values as they are when it is called. */
  save: () => Promise<void>;
  /** Whether a save may run now. */
  canSave: () => boolean;
  /** Quiet time after the last change before the save; 1000 ms unless given. */
  delayMs?: number;
  /** Told of every failed save; the failure is not retried. */
  onError?: (error: unknown) => void;
  /** Timers, replaceable in tests. */
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export const AUTOSAVE_DELAY_MS = 1000;

export type SchedulerState = 'open' | 'submitting' | 'closed';

export interface AutosaveScheduler {
  /** A change happened: save after the quiet time. */
  request(): void;
  /** Save now (a retry the user asked for, or a pending change on leaving); joins a running save as its follow-up. */
  saveNow(): Promise<void>;
  /** Runs a pending debounced save at once; nothing when none is pending. */
  flush(): Promise<void>;
  /** Whether a debounced save or a follow-up is waiting. */
  hasPending(): boolean;
  /** Whether a save is running. */
  isSaving(): boolean;
  /** Stops pending work and new saves, then waits for the running save to end. */
  beginSubmit(): Promise<void>;
  /** Saves may run again (the hand-in failed). */
  endSubmit(): void;
  /** No save runs any more (the attempt was handed in, or the form went away for good). */
  close(): void;
  readonly state: SchedulerState;
}

export function createAutosaveScheduler(options: AutosaveSchedulerOptions): AutosaveScheduler {
  const delayMs = options.delayMs ?? AUTOSAVE_DELAY_MS;
  const setTimer = options.setTimer ?? ((run: () => void, ms: number) => setTimeout(run, ms));
  const clearTimer = options.clearTimer ?? ((handle: unknown) => clearTimeout(handle as ReturnType<typeof setTimeout>));

  let state: SchedulerState = 'open';
  let timer: unknown;
  let running: Promise<void> | undefined;
  let followUp = false;
  // Settles when the running save and every follow-up chained to it have ended.
  let settled: Promise<void> = Promise.resolve();

  const cancelTimer = () => {
    if (timer === undefined) return;
    clearTimer(timer);
    timer = undefined;
  };

  const allowed = () => state === 'open' && options.canSave();

  async function runOne(): Promise<void> {
    try {
      await options.save();
    } catch (error) {
      options.onError?.(error);
    }
  }

  /** Runs a save and then, while changes came in meanwhile, one more each time. */
  async function runChain(): Promise<void> {
    do {
      followUp = false;
      running = runOne();
      await running;
      running = undefined;
    } while (followUp && allowed());
    followUp = false;
  }

  function start(): Promise<void> {
    if (!allowed()) return settled;
    if (running) {
      followUp = true;
      return settled;
    }
    settled = runChain();
    return settled;
  }

  return {
    request() {
      if (!allowed()) return;
      cancelTimer();
      timer = setTimer(() => {
        timer = undefined;
        void start();
      }, delayMs);
    },
    saveNow() {
      cancelTimer();
      return start();
    },
    flush() {
      if (timer === undefined) return settled;
      cancelTimer();
      return start();
    },
    hasPending: () => timer !== undefined || followUp,
    isSaving: () => running !== undefined,
    async beginSubmit() {
      cancelTimer();
      followUp = false;
      state = 'submitting';
      await settled;
    },
    endSubmit() {
      if (state === 'submitting') state = 'open';
    },
    close() {
      cancelTimer();
      followUp = false;
      state = 'closed';
    },
    get state() {
      return state;
    },
  };
}
