/** What a notification is about; the server may add kinds this client does not know yet. */
export type NotificationKind = 'NoteToReview' | 'PostReply' | 'NoteComment' | 'CloudComment' | 'NoteShared' | 'NoteSentBack';

export interface NotificationTarget {
  cloudId?: string | null;
  bookId?: string | null;
  bookTitle?: string | null;
  pageNumber?: number | null;
  annotationId?: string | null;
  /** For a comment on a cloud's note: whose note; null when it is the user's own. */
  noteAuthorName?: string | null;
}

export interface NotificationSource {
  collection?: string | null;
  id?: string | null;
}

export interface Notification {
  id: string;
  kind: NotificationKind | (string & {});
  createdAt?: string | null;
  source?: NotificationSource | null;
  actor?: { id?: string | null; name?: string | null } | null;
  target?: NotificationTarget | null;
  summary?: { title?: string | null; text?: string | null; quote?: string | null; color?: string | null } | null;
  groupKey?: string | null;
  seenAt?: string | null;
  readAt?: string | null;
  resolvedAt?: string | null;
}

export interface NotificationGroup {
  key: string;
  kind: Notification['kind'];
  /** Newest first. */
  items: Notification[];
  /** The newest: the row's link, names and time come from it. */
  latest: Notification;
  /** Some item was not shown to the user yet. */
  isNew: boolean;
}

/** Neither read nor resolved: still news, or still a job to do. */
export const isActiveNotification = (item: Notification) => !item.readAt && !item.resolvedAt;

/** Items with one group key show as one row, placed where the newest of them is in the feed. */
export function groupNotifications(items: readonly Notification[]): NotificationGroup[] {
  const groups = new Map<string, NotificationGroup>();
  for (const item of items) {
    const key = item.groupKey || item.id;
    const group = groups.get(key);
    if (group) {
      group.items.push(item);
      group.isNew ||= !item.seenAt;
    } else {
      groups.set(key, { key, kind: item.kind, items: [item], latest: item, isNew: !item.seenAt });
    }
  }
  return [...groups.values()];
}

const MINUTE_MS = 60_000;
const DAY_MINUTES = 1440;

/**
 * How long ago, for a row: "just now", minutes, hours, then the date. A time a little ahead of the
 * device's clock reads as just now; a missing or unreadable time shows nothing.
 */
export function formatWhen(time: string | null | undefined, now: number = Date.now(), locale?: string): string {
  if (!time) return '';
  const at = Date.parse(time);
  if (Number.isNaN(at)) return '';
  const minutes = Math.round((now - at) / MINUTE_MS);
  if (minutes <= 0) return 'just now';
  if (minutes < 60) return `${minutes} min ago`;
  if (minutes < DAY_MINUTES) return `${Math.round(minutes / 60)} h ago`;
  return new Date(at).toLocaleDateString(locale, { day: 'numeric', month: 'short' });
}

export const QUOTE_LENGTH = 80;

/** Shortened on whole characters, so that an emoji or another surrogate pair is never cut in two. */
export function shortenQuote(text: string, length = QUOTE_LENGTH): string {
  const chars = [...text.trim()];
  if (chars.length <= length) return chars.join('');
  return `${chars
    .slice(0, length - 1)
    .join('')
    .trim()}…`;
}

const quoted = (text: string | null | undefined) => (text?.trim() ? `“${shortenQuote(text)}”` : '');

function whoseNote(target: NotificationTarget | null | undefined): string {
  const name = target?.noteAuthorName;
  if (name == null) return 'your note';
  return name.trim() ? `${name.trim()}’s note` : 'a note';
}

export interface GroupText {
  headline: string;
  /** The details, joined with " · ". */
  details: string;
}

/** What a row says. */
export function describeGroup(group: NotificationGroup, now: number = Date.now(), locale?: string): GroupText {
  const { latest } = group;
  const who = latest.actor?.name?.trim() || 'Somebody';
  const count = group.items.length;
  const quote = quoted(latest.summary?.quote);
  const book = latest.target?.bookTitle?.trim() ?? '';
  const when = formatWhen(latest.createdAt, now, locale);
  const join = (...parts: string[]) => parts.filter(Boolean).join(' · ');
  const several = count > 1;

  switch (latest.kind) {
    case 'NoteToReview':
      return { headline: `${count} ${several ? 'notes' : 'note'} to review`, details: 'Shared by students, waiting for your approval' };
    case 'PostReply':
      return { headline: several ? `${count} replies to you` : `${who} replied to you`, details: join(quote, book, when) };
    case 'NoteComment':
      return { headline: several ? `${count} comments on your note` : `${who} commented on your note`, details: join(quote, book, when) };
    case 'CloudComment': {
      const whose = whoseNote(latest.target);
      return { headline: several ? `${count} comments on ${whose}` : `${who} commented on ${whose}`, details: join(quote, book, when) };
    }
    case 'NoteShared':
      return { headline: `${who} shared a note with you`, details: join(latest.summary?.text?.trim() || quote, book, when) };
    case 'NoteSentBack': {
      const text = latest.summary?.text?.trim();
      return { headline: 'Your note received feedback', details: join(text ? `${who}: ${text}` : who, quote, when) };
    }
    default:
      return { headline: 'Something new', details: join(book, when) };
  }
}

/**
 * The reader address a row opens: the target's page, and the highlight and comment it is about.
 * A row whose target has no cloud or no book goes nowhere.
 */
export function targetLink(target: NotificationTarget | null | undefined, source?: NotificationSource | null): string | undefined {
  if (!target?.cloudId || !target.bookId) return undefined;
  const page = Math.max(1, Math.floor(Number(target.pageNumber) || 1));
  let link = `/read/${encodeURIComponent(target.cloudId)}/${encodeURIComponent(target.bookId)}?p=${page}`;
  if (target.annotationId) link += `&note=${encodeURIComponent(target.annotationId)}`;
  if (source?.collection === 'comments' && source.id) link += `&comment=${encodeURIComponent(source.id)}`;
  return link;
}

/** At most this many groups of read news show under "Earlier". */
export const EARLIER_GROUPS = 5;

export interface BellView {
  /** Groups of active items. */
  fresh: NotificationGroup[];
  /** Groups of items read but not resolved, newest first, at most five. */
  earlier: NotificationGroup[];
  /** The bell's number. */
  count: number;
  /** Inside a book: active items about other books. */
  elsewhere: number;
}

/**
 * What a bell lists: inside a book only what is about that book, with a count of what waits in
 * other books; on the home page everything, counted as the server counts it.
 */
export function bellView(items: readonly Notification[], activeCount: number, bookId?: string): BellView {
  const here = bookId ? items.filter((item) => item.target?.bookId === bookId) : items;
  const active = here.filter(isActiveNotification);
  const count = bookId ? active.length : activeCount;
  const elsewhere = bookId ? Math.max(0, activeCount - active.length) : 0;
  const read = here.filter((item) => item.readAt && !item.resolvedAt);
  return { fresh: groupNotifications(active), earlier: groupNotifications(read).slice(0, EARLIER_GROUPS), count, elsewhere };
}

/** The bell's number as shown. */
export const bellNumber = (count: number) => (count > 99 ? '99+' : String(count));

/** The bell's name for screen readers. */
export const bellLabel = (count: number) => (count > 0 ? `Notifications (${bellNumber(count)} new)` : 'Notifications');

/** The page a note to review is on, if it says. */
export function pageOf(note: { location?: { pageNumber?: number | null } | null; pageID_num?: number | null }): number | undefined {
  const page = note.location?.pageNumber ?? note.pageID_num;
  return typeof page === 'number' && page > 0 ? page : undefined;
}
