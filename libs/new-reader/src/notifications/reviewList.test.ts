import { describe, expect, it } from 'vitest';
import type { ClassNote } from './api';
import type { Notification } from './parts';
import { reviewList, skippedText, toReviewByCloud } from './reviewList';

const noteIn = (id: string, clouds: string[], fields: Partial<ClassNote> = {}): ClassNote => ({ id, author: 'noor', book: 'b1', visibleInClouds: clouds, ...fields });
const job = (annotationId: string, cloudId: string, fields: Partial<Notification> = {}): Notification => ({
  id: `job-${annotationId}-${cloudId}`,
  kind: 'NoteToReview',
  actor: { name: 'Noor Haddad' },
  target: { cloudId, bookId: 'b1', bookTitle: 'Demo Reader', annotationId },
  ...fields,
});
const names = { nameOf: (id: string) => ({ leo: 'Leo Park' })[id] ?? '' };
const shape = (list: ReturnType<typeof reviewList>) => list.sections.map((section) => [section.title, section.rows.map((row) => `${row.note.id}@${row.cloudId}`)]);

describe('reviewList', () => {
  it('groups the notes by cloud and book in the order they came, naming the book and student from their jobs', () => {
    const notes = [noteIn('a', ['english']), noteIn('b', ['club']), noteIn('c', ['english'], { book: 'b2', author: 'leo' }), noteIn('d', ['english'])];
    const list = reviewList(notes, [job('a', 'english'), job('b', 'club'), job('d', 'english')], names);
    expect(shape(list)).toEqual([
      ['Demo Reader', ['a@english', 'd@english']],
      ['Demo Reader', ['b@club']],
      ['Untitled book', ['c@english']],
    ]);
    expect(list.count).toBe(4);
    expect(list.sections[2].rows[0].name).toBe('Leo Park');
  });

  it.each<[string, ClassNote, Notification[], string | undefined, string | undefined]>([
    ['the job’s cloud', noteIn('a', ['english', 'club']), [job('a', 'club')], undefined, 'club'],
    ['of two jobs, the one for the cloud opened', noteIn('a', ['english', 'club']), [job('a', 'english'), job('a', 'club')], 'club', 'club'],
    ['without a job, the cloud opened when the note is shared there', noteIn('a', ['english', 'club']), [], 'club', 'club'],
    ['else the first cloud it is shared with', noteIn('a', ['english', 'club']), [], undefined, 'english'],
  ])('takes %s', (_name, note, jobs, cloudId, expected) => {
    expect(reviewList([note], jobs, { ...names, cloudId }).sections[0].rows[0].cloudId).toBe(expected);
  });

  it('opened for a cloud lists its notes only, counting the others until every cloud is asked for', () => {
    const notes = [noteIn('a', ['english']), noteIn('b', ['club']), noteIn('c', ['club', 'english'])];
    const forClub = reviewList(notes, [], { ...names, cloudId: 'club' });
    expect(shape(forClub)).toEqual([['Untitled book', ['b@club', 'c@club']]]);
    expect(forClub.elsewhere).toBe(1);
    const every = reviewList(notes, [], { ...names, cloudId: 'club', everyCloud: true });
    expect(every.count).toBe(3);
    expect(every.elsewhere).toBe(0);
  });

  it('shows a student without a known name, and a note’s page and link', () => {
    const [row] = reviewList([noteIn('n 1', ['english'], { author: 'gone', pageID_num: 3 })], [], names).sections[0].rows;
    expect(row).toMatchObject({ name: 'A student', page: 3, link: '/read/english/b1?p=3&note=n%201' });
    const [bare] = reviewList([noteIn('x', [], { book: undefined })], [], names).sections[0].rows;
    expect(bare.link).toBeUndefined();
  });
});

describe('what is left to review', () => {
  it('counts the unresolved jobs per cloud', () => {
    const items = [job('a', 'english'), job('b', 'english'), job('c', 'club', { resolvedAt: 'x' }), { id: 'r', kind: 'PostReply', target: { cloudId: 'club' } }];
    expect(toReviewByCloud(items)).toEqual({ english: 2 });
  });

  it.each([
    [0, undefined],
    [1, 'One note changed or was already decided, so it was not approved. Check the list.'],
    [3, '3 notes changed or were already decided, so they were not approved. Check the list.'],
  ])('reports %i skipped', (skipped, text) => {
    expect(skippedText(skipped)).toBe(text);
  });
});
