import { describe, expect, it } from 'vitest';
import {
  bellLabel,
  bellNumber,
  bellView,
  describeGroup,
  formatWhen,
  groupNotifications,
  pageOf,
  shortenQuote,
  targetLink,
  type Notification,
  type NotificationGroup,
} from './parts';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const ago = (minutes: number) => new Date(NOW - minutes * 60_000).toISOString();

let serial = 0;
const item = (fields: Partial<Notification> = {}): Notification => ({ id: `n${++serial}`, kind: 'PostReply', ...fields });
const group = (...items: Notification[]): NotificationGroup => groupNotifications(items)[0];

describe('formatWhen', () => {
  it.each<[string, string | null | undefined, string]>([
    ['this moment', ago(0), 'just now'],
    ['twenty seconds ago rounds to now', ago(0.3), 'just now'],
    ['a time ahead of the device clock', ago(-3), 'just now'],
    ['one minute', ago(1), '1 min ago'],
    ['59 minutes', ago(59), '59 min ago'],
    ['an hour', ago(60), '1 h ago'],
    ['hours round', ago(150), '3 h ago'],
    ['just under a day', ago(1439), '24 h ago'],
    ['missing', undefined, ''],
    ['unreadable', 'yesterday-ish', ''],
  ])('%s', (_name, time, text) => {
    expect(formatWhen(time, NOW, 'en-GB')).toBe(text);
  });

  it('gives the date from a day on', () => {
    expect(formatWhen('2026-03-02T09:00:00Z', NOW, 'en-GB')).toBe('2 Mar');
  });
});

describe('shortenQuote', () => {
  it.each<[string, string, string]>([
    ['keeps 80 characters as they are', 'a'.repeat(80), 'a'.repeat(80)],
    ['cuts longer ones to 79 and an ellipsis', 'a'.repeat(81), `${'a'.repeat(79)}…`],
    ['trims before the ellipsis', `${'a'.repeat(78)} bbb`, `${'a'.repeat(78)}…`],
    ['counts an emoji as one character', '😀'.repeat(80), '😀'.repeat(80)],
    ['never cuts an emoji in two', '😀'.repeat(81), `${'😀'.repeat(79)}…`],
  ])('%s', (_name, text, short) => {
    expect(shortenQuote(text)).toBe(short);
  });
});

describe('groupNotifications', () => {
  it('shows items with one key as one row at the place of the newest, new when any is unseen', () => {
    const a = item({ groupKey: 'reply:x', seenAt: ago(1) });
    const b = item();
    const c = item({ groupKey: 'reply:x' });
    const d = item({ groupKey: 'reply:x', seenAt: ago(1) });
    const groups = groupNotifications([a, b, c, d]);
    expect(groups.map((g) => [g.key, g.items.length, g.latest.id, g.isNew])).toEqual([
      ['reply:x', 3, a.id, true],
      [b.id, 1, b.id, true],
    ]);
  });

  it('is not new once every item was seen', () => {
    expect(group(item({ groupKey: 'k', seenAt: ago(2) }), item({ groupKey: 'k', seenAt: ago(1) })).isNew).toBe(false);
  });
});

describe('describeGroup', () => {
  const about = { target: { bookTitle: 'Frogs', cloudId: 'c', bookId: 'b' }, summary: { quote: 'tadpoles grow legs' }, createdAt: ago(5) };
  const actor = { actor: { name: 'Tanya Tran' } };

  it.each<[string, Notification[], string, string]>([
    ['one note to review', [item({ kind: 'NoteToReview' })], '1 note to review', 'Shared by students, waiting for your approval'],
    ['notes to review', [item({ kind: 'NoteToReview', groupKey: 'r' }), item({ kind: 'NoteToReview', groupKey: 'r' })], '2 notes to review', 'Shared by students, waiting for your approval'],
    ['a reply', [item({ ...about, ...actor })], 'Tanya Tran replied to you', '“tadpoles grow legs” · Frogs · 5 min ago'],
    [
      'three replies',
      [item({ ...about, groupKey: 'g' }), item({ groupKey: 'g' }), item({ groupKey: 'g' })],
      '3 replies to you',
      '“tadpoles grow legs” · Frogs · 5 min ago',
    ],
    ['a comment by nobody named', [item({ ...about, kind: 'NoteComment' })], 'Somebody commented on your note', '“tadpoles grow legs” · Frogs · 5 min ago'],
    [
      'a comment on a named student’s note',
      [item({ ...actor, kind: 'CloudComment', target: { noteAuthorName: 'Noor Ali' } })],
      'Tanya Tran commented on Noor Ali’s note',
      '',
    ],
    ['a comment on an unnamed note', [item({ ...actor, kind: 'CloudComment', target: { noteAuthorName: '' } })], 'Tanya Tran commented on a note', ''],
    [
      'comments on the user’s own note',
      [item({ kind: 'CloudComment', groupKey: 'g', target: { noteAuthorName: null } }), item({ groupKey: 'g' })],
      '2 comments on your note',
      '',
    ],
    [
      'a note shared, with its text',
      [item({ ...about, ...actor, kind: 'NoteShared', summary: { text: 'Look at this', quote: 'q' } })],
      'Tanya Tran shared a note with you',
      'Look at this · Frogs · 5 min ago',
    ],
    ['a note shared without text falls back to the quote', [item({ ...about, kind: 'NoteShared' })], 'Somebody shared a note with you', '“tadpoles grow legs” · Frogs · 5 min ago'],
    [
      'feedback',
      [item({ ...about, ...actor, kind: 'NoteSentBack', summary: { text: 'Add a source', quote: 'tadpoles' } })],
      'Your note received feedback',
      'Tanya Tran: Add a source · “tadpoles” · 5 min ago',
    ],
    ['feedback without words', [item({ ...actor, kind: 'NoteSentBack' })], 'Your note received feedback', 'Tanya Tran'],
    ['an unknown kind', [item({ ...about, kind: 'BadgeEarned' })], 'Something new', 'Frogs · 5 min ago'],
    ['a bad time shows no time', [item({ kind: 'BadgeEarned', createdAt: 'soon' })], 'Something new', ''],
  ])('%s', (_name, items, headline, details) => {
    expect(describeGroup(group(...items), NOW, 'en-GB')).toEqual({ headline, details });
  });
});

describe('targetLink', () => {
  it.each<[string, Notification['target'], Notification['source'], string | undefined]>([
    [
      'a comment on a highlight',
      { cloudId: 'c1', bookId: 'b1', pageNumber: 12, annotationId: 'a1' },
      { collection: 'comments', id: 'm1' },
      '/read/c1/b1?p=12&note=a1&comment=m1',
    ],
    ['a note, caused by the note itself', { cloudId: 'c1', bookId: 'b1', pageNumber: 3, annotationId: 'a1' }, { collection: 'annotations', id: 'a1' }, '/read/c1/b1?p=3&note=a1'],
    ['no page opens the first', { cloudId: 'c1', bookId: 'b1' }, null, '/read/c1/b1?p=1'],
    ['page 0 opens the first', { cloudId: 'c1', bookId: 'b1', pageNumber: 0 }, null, '/read/c1/b1?p=1'],
    ['ids are encoded', { cloudId: 'c/1', bookId: 'b?1', annotationId: 'a&b' }, { collection: 'comments', id: 'm#1' }, '/read/c%2F1/b%3F1?p=1&note=a%26b&comment=m%231'],
    ['no cloud is no link', { bookId: 'b1', annotationId: 'a1' }, null, undefined],
    ['no book is no link', { cloudId: 'c1' }, null, undefined],
    ['no target is no link', null, null, undefined],
  ])('%s', (_name, target, source, link) => {
    expect(targetLink(target, source)).toBe(link);
  });
});

describe('bellView', () => {
  const inBook = (bookId: string, fields: Partial<Notification> = {}) => item({ target: { bookId }, ...fields });

  it('inside a book counts only that book and tells of the others', () => {
    const items = [inBook('b1'), inBook('b2'), inBook('b1'), inBook('b3'), inBook('b2'), inBook('b1', { readAt: ago(1) })];
    const view = bellView(items, 5, 'b1');
    expect([view.count, view.elsewhere, view.fresh.length, view.earlier.length]).toEqual([2, 3, 2, 1]);
  });

  it('on the home page counts as the server does', () => {
    const view = bellView([inBook('b1'), inBook('b2')], 7);
    expect([view.count, view.elsewhere, view.fresh.length]).toEqual([7, 0, 2]);
  });

  it('shows only the newest five groups of read news, and never resolved ones', () => {
    const read = Array.from({ length: 6 }, () => inBook('b1', { readAt: ago(1) }));
    const resolved = inBook('b1', { readAt: ago(1), resolvedAt: ago(1) });
    const view = bellView([resolved, ...read], 0);
    expect(view.earlier.map((g) => g.latest.id)).toEqual(read.slice(0, 5).map((n) => n.id));
    expect(view.fresh).toEqual([]);
  });

  it.each([
    [0, '0', 'Notifications'],
    [3, '3', 'Notifications (3 new)'],
    [99, '99', 'Notifications (99 new)'],
    [150, '99+', 'Notifications (99+ new)'],
  ])('%i active shows %s', (count, number, label) => {
    expect(bellNumber(count)).toBe(number);
    expect(bellLabel(count)).toBe(label);
  });
});

describe('pageOf', () => {
  it.each<[string, Parameters<typeof pageOf>[0], number | undefined]>([
    ['the location first', { location: { pageNumber: 4 }, pageID_num: 9 }, 4],
    ['the saved page number without a location', { pageID_num: 9 }, 9],
    ['a location without a page', { location: {}, pageID_num: 2 }, 2],
    ['page 0 is no page', { location: { pageNumber: 0 } }, undefined],
    ['nothing', {}, undefined],
  ])('%s', (_name, note, page) => {
    expect(pageOf(note)).toBe(page);
  });
});
