/** What the server is known to hold under an id. */
export type ServerState = 'absent' | 'present' | 'deleted';

/** The three requests the queue makes; each settles with the server's answer. */
export interface SaveQueueApi<T> {
  create(item: T): Promise<unknown>;
  update(item: T): Promise<unknown>;
  remove(id: string): Promise<unknown>;
}

/** The timer functions the queue uses, injectable so tests can drive time. */
export interface SaveQueueTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface SaveQueueOptions<T> {
  api: SaveQueueApi<T>;
  /** The item rewritten under another id (a redo after its delete reached the server). */
  withId(item: T, id: string): T;
  newId(): string;
  /** Quiet time per id before its change is sent. */
  delayMs?: number;
  /** Waits before the 1st, 2nd … automatic retry of a failed save; after the last the entry waits. */
  retryDelaysMs?: readonly number[];
  /** A refusal is not retried automatically: the same request would be refused again. */
  isRefusal?(error: unknown): boolean;
  /** A create answered this way found the id already there (an earlier try got through). */
  isConflict?(error: unknown): boolean;
  onRekey?(oldId: string, newId: string): void;
  /** Once per run of failures for an id, not per retry. */
  onError?(id: string, error: unknown): void;
  onPendingChange?(count: number): void;
  onFailedChange?(count: number): void;
  timers?: SaveQueueTimers;
}

export const SAVE_DELAY_MS = 1000;
export const RETRY_DELAYS_MS: readonly number[] = [2000, 5000, 15000, 30000, 60000, 60000];

/** Marks an entry whose value the server has not been told anything about yet. */
const NOTHING_SENT: unique symbol = Symbol('nothing sent');

interface Entry<T> {
  desired: T | null;
  sent: T | null | typeof NOTHING_SENT;
  server: ServerState;
  debounce: unknown;
  inFlight: boolean;
  failed: boolean;
  retries: number;
  retry: unknown;
}

const globalTimers: SaveQueueTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

/**
 * Saves the changes made while drawing, one id at a time: at most one request is in flight per
 * annotation, changes made meanwhile are sent together when it returns, and the request is chosen
 * from what the server should end up with and what it is known to hold. "Changed" is the identity
 * of the value, not deep equality, so an undo that puts back the very value the server has leaves
 * nothing to send.
 */
export class AnnotationSaveQueue<T> {
  private readonly entries = new Map<string, Entry<T>>();
  /** Ids moved to a new id after their delete reached the server; never created again. */
  private readonly movedTo = new Map<string, string>();
  private readonly idleWaiters: (() => void)[] = [];
  private readonly timers: SaveQueueTimers;
  private readonly delayMs: number;
  private readonly retryDelaysMs: readonly number[];

  constructor(private readonly options: SaveQueueOptions<T>) {
    this.timers = options.timers ?? globalTimers;
    this.delayMs = options.delayMs ?? SAVE_DELAY_MS;
    this.retryDelaysMs = options.retryDelaysMs ?? RETRY_DELAYS_MS;
  }

  /** Records an annotation the server already has, unless the id is known already. */
  track(id: string, saved: T): void {
    if (this.entries.has(this.currentId(id))) return;
    this.entries.set(id, { ...emptyEntry<T>(), desired: saved, sent: saved, server: 'present' });
  }

  /** What the server should end up with under the id: an annotation, or null for deleted. */
  set(id: string, item: T | null): void {
    const current = this.currentId(id);
    const entry = this.entries.get(current) ?? emptyEntry<T>();
    this.entries.set(current, entry);
    this.cancelRetry(entry);
    entry.desired = item && current !== id ? this.options.withId(item, current) : item;
    this.timers.clearTimeout(entry.debounce);
    entry.debounce = this.timers.setTimeout(() => this.debounced(current), this.delayMs);
    this.report();
  }

  /** Sends every change now, failed ones too; resolves when nothing is waiting or in flight. */
  flush(): Promise<void> {
    for (const [id, entry] of [...this.entries]) {
      this.cancelRetry(entry);
      this.timers.clearTimeout(entry.debounce);
      entry.debounce = undefined;
      if (entry.desired === entry.sent && !entry.inFlight) this.settleIdle(entry);
      else this.send(id);
    }
    this.report();
    return this.whenIdle();
  }

  /** Resolves once no id waits out its quiet time or has a request in flight. Retry timers do not count. */
  whenIdle(): Promise<void> {
    if (!this.busy()) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  unsavedIds(): string[] {
    return [...this.entries].filter(([, entry]) => isPending(entry)).map(([id]) => id);
  }

  pendingCount(): number {
    let count = 0;
    for (const entry of this.entries.values()) if (isPending(entry)) count += 1;
    return count;
  }

  failedCount(): number {
    let count = 0;
    for (const entry of this.entries.values()) if (entry.failed) count += 1;
    return count;
  }

  /** The id an entry lives under now, following moves made by redo after a delete. */
  private currentId(id: string): string {
    let current = id;
    for (let next = this.movedTo.get(current); next !== undefined; next = this.movedTo.get(current)) current = next;
    return current;
  }

  private debounced(id: string): void {
    const entry = this.entries.get(id);
    if (!entry) return;
    entry.debounce = undefined;
    if (entry.desired === entry.sent && !entry.inFlight) {
      this.settleIdle(entry);
      this.report();
      this.wakeIfIdle();
      return;
    }
    this.send(id);
  }

  /** Nothing is left to save under this entry (an undo back to what the server has, say). */
  private settleIdle(entry: Entry<T>): void {
    if (!entry.failed && entry.retries === 0) return;
    entry.failed = false;
    entry.retries = 0;
    this.cancelRetry(entry);
  }

  private send(id: string): void {
    const entry = this.entries.get(id);
    if (!entry || entry.inFlight) return;
    if (entry.desired === entry.sent) {
      this.wakeIfIdle();
      return;
    }
    // Whatever waited out its quiet time goes with this request.
    this.timers.clearTimeout(entry.debounce);
    entry.debounce = undefined;
    const desired = entry.desired;
    if (desired === null) {
      if (entry.server === 'present') {
        this.request(id, entry, null, 'deleted', () => this.options.api.remove(id));
        return;
      }
      // Never reached the server, or already deleted there: nothing to ask for.
      entry.sent = null;
      this.settleIdle(entry);
      this.report();
      this.wakeIfIdle();
      return;
    }
    if (entry.server === 'present') {
      this.request(id, entry, desired, 'present', () => this.options.api.update(desired));
      return;
    }
    if (entry.server === 'absent') {
      this.request(id, entry, desired, 'present', () => this.options.api.create(desired));
      return;
    }
    // Wanted again after its delete went out: a deleted id is never created again.
    const newId = this.options.newId();
    const rewritten = this.options.withId(desired, newId);
    this.entries.delete(id);
    this.movedTo.set(id, newId);
    const moved: Entry<T> = { ...emptyEntry<T>(), desired: rewritten, failed: entry.failed };
    this.entries.set(newId, moved);
    this.options.onRekey?.(id, newId);
    this.request(newId, moved, rewritten, 'present', () => this.options.api.create(rewritten));
  }

  private request(id: string, entry: Entry<T>, value: T | null, serverAfter: ServerState, call: () => Promise<unknown>): void {
    const wasCreate = entry.server === 'absent' && value !== null;
    entry.inFlight = true;
    this.report();
    let outcome: Promise<unknown>;
    try {
      outcome = call();
    } catch (error) {
      outcome = Promise.reject(error);
    }
    outcome.then(
      () => {
        entry.server = serverAfter;
        entry.sent = value;
        entry.failed = false;
        entry.retries = 0;
        this.cancelRetry(entry);
        this.returned(id, entry, true, false);
      },
      (error: unknown) => {
        if (wasCreate && this.options.isConflict?.(error)) {
          // An earlier try got through: the server has the id, so what remains is an update.
          entry.server = 'present';
          this.returned(id, entry, true, false);
          return;
        }
        if (!entry.failed) this.options.onError?.(id, error);
        entry.failed = true;
        this.returned(id, entry, false, this.options.isRefusal?.(error) ?? false);
      },
    );
  }

  private returned(id: string, entry: Entry<T>, saved: boolean, refused: boolean): void {
    entry.inFlight = false;
    const current = this.entries.get(id) === entry;
    if (current && saved && entry.desired !== entry.sent) this.send(id);
    else if (current && !saved && !refused) this.scheduleRetry(id, entry);
    this.report();
    this.wakeIfIdle();
  }

  private scheduleRetry(id: string, entry: Entry<T>): void {
    if (entry.retry !== undefined || entry.retries >= this.retryDelaysMs.length) return;
    const wait = this.retryDelaysMs[entry.retries] ?? 0;
    entry.retry = this.timers.setTimeout(() => {
      entry.retry = undefined;
      if (this.entries.get(id) !== entry) return;
      entry.retries += 1;
      this.send(id);
    }, wait);
  }

  private cancelRetry(entry: Entry<T>): void {
    if (entry.retry === undefined) return;
    this.timers.clearTimeout(entry.retry);
    entry.retry = undefined;
  }

  private busy(): boolean {
    for (const entry of this.entries.values()) if (entry.inFlight || entry.debounce !== undefined) return true;
    return false;
  }

  private wakeIfIdle(): void {
    if (this.busy()) return;
    for (const wake of this.idleWaiters.splice(0)) wake();
  }

  private report(): void {
    this.options.onPendingChange?.(this.pendingCount());
    this.options.onFailedChange?.(this.failedCount());
  }
}

function emptyEntry<T>(): Entry<T> {
  return { desired: null, sent: NOTHING_SENT, server: 'absent', debounce: undefined, inFlight: false, failed: false, retries: 0, retry: undefined };
}

function isPending<T>(entry: Entry<T>): boolean {
  return entry.inFlight || entry.desired !== entry.sent;
}

/**
 * Flushes at once when the page is hidden or left, rather than waiting out the quiet time.
 * Returns the function that stops listening.
 */
export function flushWhenLeaving(flush: () => void, doc: Document = document, win: Window = window): () => void {
  const onVisibility = () => {
    if (doc.visibilityState === 'hidden') flush();
  };
  doc.addEventListener('visibilitychange', onVisibility);
  win.addEventListener('pagehide', flush);
  return () => {
    doc.removeEventListener('visibilitychange', onVisibility);
    win.removeEventListener('pagehide', flush);
  };
}
