import { describe, expect, it } from 'vitest';
import { bookThreads, groupComments, isPageItem, pageItems, type ThreadComment, type ThreadSubject } from './threads';

const comment = (subjectId: string, created: string, fields: Partial<ThreadComment> = {}): ThreadComment => ({
  subjectId,
  subjectType: 'Annotation',
  created,
  ...fields,
});

const highlight = (id: string, page: number, ys: number[], fields: Partial<ThreadSubject> = {}): ThreadSubject => ({
  id,
  type: 'Text',
  location: { pageNumber: page },
  data: { rects: ys.map((y) => ({ y })) },
  ...fields,
});

describe('groupComments', () => {
  it('groups live annotation comments by subject, oldest first by their text time', () => {
    const groups = groupComments([
      comment('a', '2026-01-02T10:00:00.000Z'),
      comment('b', '2026-01-01T00:00:00.000Z'),
      comment('a', '2026-01-01T09:00:00.000Z'),
      comment('a', '2026-01-01T08:00:00.000Z', { deleted: true }),
      comment('a', '2026-01-01T07:00:00.000Z', { subjectType: 'Book' }),
    ]);
    expect(groups.get('a')?.map((c) => c.created)).toEqual(['2026-01-01T09:00:00.000Z', '2026-01-02T10:00:00.000Z']);
    expect(groups.get('b')).toHaveLength(1);
    expect(groups.size).toBe(2);
  });
});

describe('bookThreads', () => {
  const annotations = [
    highlight('p2-low', 2, [300, 280]),
    highlight('p1-bare', 1, [50]),
    highlight('p1-note', 1, [400], { text: 'why?' }),
    highlight('p2-high', 2, [20], { text: '  ' }),
    highlight('untyped', 1, [10], { type: undefined, text: 'old record' }),
    highlight('deleted', 1, [5], { deleted: true, text: 'x' }),
    highlight('no-page', 0, [5], { text: 'x' }),
    highlight('no-rects', 1, [], { text: 'x' }),
    { id: 'box', type: 'Rectangle', location: { pageNumber: 1 }, data: { rect: { y: 1 } }, text: 'x' },
  ];
  const comments = groupComments([comment('p2-low', '1'), comment('p2-high', '1', { deleted: true })]);

  it.each<[string, boolean, number | undefined, string[]]>([
    ['every highlight, by page then top', true, undefined, ['untyped', 'p1-bare', 'p1-note', 'p2-high', 'p2-low']],
    ['only those with a note or live comments', false, undefined, ['untyped', 'p1-note', 'p2-low']],
    ['one page', true, 2, ['p2-high', 'p2-low']],
  ])('%s', (_name, every, page, ids) => {
    expect(bookThreads(annotations, comments, every, page).map((t) => t.annotation.id)).toEqual(ids);
  });

  it('starts a thread at its highest rectangle', () => {
    const [thread] = bookThreads([highlight('a', 3, [300, 280, 290])], new Map(), true);
    expect([thread.pageNumber, thread.top, thread.item, thread.comments]).toEqual([3, 280, false, []]);
  });
});

describe('pageItems', () => {
  const item = (id: string, type: string, page: number, y: number | undefined, fields: Partial<ThreadSubject> = {}): ThreadSubject => ({
    id,
    type,
    location: { pageNumber: page },
    data: y === undefined ? {} : { rect: { y } },
    ...fields,
  });

  it('lists the live items with a rectangle on the page, down the page in highlight units', () => {
    const annotations = [
      item('low', 'Path', 4, 300),
      item('high', 'Image', 4, 72),
      item('other-page', 'Circle', 5, 10),
      item('no-rect', 'Media', 4, undefined),
      item('gone', 'HTML', 4, 10, { deleted: true }),
      item('highlight', 'Text', 4, 10),
    ];
    const threads = pageItems(annotations, groupComments([comment('high', '1')]), 4);
    expect(threads.map((t) => [t.annotation.id, t.top, t.comments.length, t.item])).toEqual([
      ['high', 96, 1, true],
      ['low', 400, 0, true],
    ]);
  });

  it('takes no item from a page outside the book', () => {
    expect(isPageItem(item('a', 'Path', 0, 1), 0)).toBe(false);
  });
});
