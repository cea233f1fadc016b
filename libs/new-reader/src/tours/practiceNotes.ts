/**
 * The hands-on note a tour lets the user make: which notes the practice made, so that after the
 * tour the user can keep or delete them. Kept per user on the device (in memory when storage
 * cannot be used), so a book opened again days later still asks.
 */

export const PRACTICE_KEEP_MS = 604_800_000;
export const practiceKey = (userId: string) => `quillmere.tours.practice.${userId}`;

export interface PendingPractice {
  id: string;
  book: string;
  since: number;
}

export interface PracticeRecord {
  active?: { book: string; since: number; before: string[]; collecting: boolean };
  pending: PendingPractice[];
}

export interface PracticeNotes {
  begin(book: string, existing: readonly string[]): void;
  since(): number | undefined;
  /** The user's notes in the book when collecting began (none while not collecting). */
  before(): readonly string[];
  claim(id: string): boolean;
  has(id: string): boolean;
  stop(): void;
  end(): void;
  pendingIn(book: string): PendingPractice[];
  /** The notes taken by the practice under way (collecting or stopped, not yet ended). */
  made(): PendingPractice[];
  forget(ids: readonly string[]): void;
}

const memory = new Map<string, PracticeRecord>();

const isPending = (entry: unknown): entry is PendingPractice =>
  typeof entry === 'object' && entry !== null && typeof (entry as PendingPractice).id === 'string' && typeof (entry as PendingPractice).book === 'string' && typeof (entry as PendingPractice).since === 'number';

function parseRecord(text: string | null | undefined): PracticeRecord | undefined {
  if (!text) return undefined;
  try {
    const value = JSON.parse(text) as Partial<PracticeRecord>;
    if (!value || !Array.isArray(value.pending) || !value.pending.every(isPending)) return undefined;
    const active = value.active;
    const record: PracticeRecord = { pending: value.pending.map(({ id, book, since }) => ({ id, book, since })) };
    if (active && typeof active.book === 'string' && typeof active.since === 'number' && Array.isArray(active.before)) {
      record.active = { book: active.book, since: active.since, before: active.before.filter((id) => typeof id === 'string'), collecting: active.collecting === true };
    }
    return record;
  } catch {
    return undefined;
  }
}

function localStore(): Storage | undefined {
  try {
    return globalThis.localStorage;
  } catch {
    return undefined;
  }
}

/** The practice of one user. */
export function practiceNotes(userId: string, now: () => number = Date.now): PracticeNotes {
  const key = practiceKey(userId);
  const read = (): PracticeRecord => {
    let stored: PracticeRecord | undefined;
    try {
      stored = parseRecord(localStore()?.getItem(key));
    } catch {
      stored = undefined;
    }
    const record = stored ?? memory.get(key) ?? { pending: [] };
    // Notes older than the keeping time are let go: the question would come too late to matter.
    const fresh = record.pending.filter((entry) => now() - entry.since < PRACTICE_KEEP_MS);
    return { ...record, pending: fresh };
  };
  const write = (record: PracticeRecord) => {
    memory.set(key, record);
    try {
      const store = localStore();
      if (!record.active && !record.pending.length) store?.removeItem(key);
      else store?.setItem(key, JSON.stringify(record));
    } catch {
      // The copy in memory stands.
    }
  };
  return {
    begin(book, existing) {
      const record = read();
      if (record.active?.collecting && record.active.book === book) return;
      write({ ...record, active: { book, since: now(), before: [...existing], collecting: true } });
    },
    since: () => {
      const active = read().active;
      return active?.collecting ? active.since : undefined;
    },
    before: () => {
      const active = read().active;
      return active?.collecting ? active.before : [];
    },
    claim(id) {
      const record = read();
      if (record.pending.some((entry) => entry.id === id)) return true;
      const active = record.active;
      if (!active?.collecting || active.before.includes(id)) return false;
      write({ ...record, pending: [...record.pending, { id, book: active.book, since: active.since }] });
      return true;
    },
    has: (id) => read().pending.some((entry) => entry.id === id),
    stop() {
      const record = read();
      if (record.active) write({ ...record, active: { ...record.active, collecting: false } });
    },
    end() {
      const { pending } = read();
      write({ pending });
    },
    pendingIn: (book) => read().pending.filter((entry) => entry.book === book),
    made() {
      const { active, pending } = read();
      return active ? pending.filter((entry) => entry.book === active.book && entry.since === active.since) : [];
    },
    forget(ids) {
      const record = read();
      write({ ...record, pending: record.pending.filter((entry) => !ids.includes(entry.id)) });
    },
  };
}

/** Forgets the in-memory copies (tests). */
export function clearPracticeMemory(): void {
  memory.clear();
}
