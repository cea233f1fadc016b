import { newObjectId } from './ids.ts';

/** One row of a user's feed, in the shape the clients read. */
export interface StoredNotification {
  id: string;
  kind: string;
  createdAt: string;
  source?: { collection: string; id: string };
  actor?: { id: string; name: string };
  target?: {
    cloudId?: string | null;
    bookId?: string | null;
    bookTitle?: string | null;
    pageNumber?: number | null;
    annotationId?: string | null;
    noteAuthorName?: string | null;
  };
  summary?: { title?: string | null; text?: string | null; quote?: string | null; color?: string | null };
  groupKey?: string;
  seenAt?: string;
  readAt?: string;
  resolvedAt?: string;
}

/** Read and resolved items stay in the feed this long. */
const KEEP_MS = 7 * 24 * 60 * 60 * 1000;

const isActive = (n: StoredNotification) => !n.readAt && !n.resolvedAt;

/** Every user's notifications, newest first in each feed. */
export class NotificationStore {
  private readonly byUser = new Map<string, StoredNotification[]>();

  constructor(private readonly now: () => number) {}

  private list(userId: string): StoredNotification[] {
    let items = this.byUser.get(userId);
    if (!items) this.byUser.set(userId, (items = []));
    return items;
  }

  add(userId: string, item: Partial<StoredNotification> & { kind: string }): StoredNotification {
    const stored: StoredNotification = {
      ...item,
      id: item.id ?? newObjectId(),
      createdAt: item.createdAt ?? new Date(this.now()).toISOString(),
    };
    const items = this.list(userId);
    items.push(stored);
    items.sort((a, b) => b.createdAt.localeCompare(a.createdAt));
    return stored;
  }

  feed(userId: string): { items: StoredNotification[]; activeCount: number } {
    const items = this.list(userId);
    const since = this.now() - KEEP_MS;
    const kept = items.filter((n) => isActive(n) || Date.parse(n.readAt ?? n.resolvedAt ?? '') >= since);
    return { items: kept, activeCount: items.filter(isActive).length };
  }

  /** Nothing is left to do about a highlight: its items of this kind end, for everyone or for one user. */
  resolve(annotationId: string, kind: string, userId?: string): void {
    const at = new Date(this.now()).toISOString();
    const lists = userId === undefined ? [...this.byUser.values()] : [this.list(userId)];
    for (const items of lists) {
      for (const n of items) if (!n.resolvedAt && n.kind === kind && n.target?.annotationId === annotationId) n.resolvedAt = at;
    }
  }

  /** Everything in the list that was shown (a book's list, or the whole feed) is now seen. */
  seen(userId: string, bookId?: string): number {
    const at = new Date(this.now()).toISOString();
    let count = 0;
    for (const n of this.list(userId)) {
      if (n.seenAt || (bookId && n.target?.bookId !== bookId)) continue;
      n.seenAt = at;
      count++;
    }
    return count;
  }

  /** The news about a highlight is read once it has been opened; jobs stay until they are done. */
  read(userId: string, annotationId: string): number {
    const at = new Date(this.now()).toISOString();
    let count = 0;
    for (const n of this.list(userId)) {
      if (n.readAt || n.kind === 'NoteToReview' || n.target?.annotationId !== annotationId) continue;
      n.readAt = at;
      count++;
    }
    return count;
  }
}
