import { describe, expect, it } from 'vitest';
import { sortBookmarks } from './bookmarkOrder';

const mark = (id: string, location: string) => ({ id, location });
const ids = (list: { id: string }[]) => list.map((bookmark) => bookmark.id);

describe('the order of bookmarks', () => {
  it.each([
    ['pages as numbers, not as text', [mark('a', '10'), mark('b', '9'), mark('c', '100')], {}, ['b', 'a', 'c']],
    ['the same page keeps the list order', [mark('a', '4'), mark('b', '2'), mark('c', '4')], {}, ['b', 'a', 'c']],
    [
      'a label that is no number goes after the numbered ones, wherever it stands',
      [mark('x', 'epubcfi(/6/4!/4/2)'), mark('a', '3'), mark('y', 'iv'), mark('b', '1')],
      {},
      ['b', 'a', 'x', 'y'],
    ],
    [
      "the viewer's label wins over the stored place",
      [mark('a', 'epubcfi(/6/8!/4/2)'), mark('b', 'epubcfi(/6/2!/4/2)'), mark('c', '5')],
      { a: '12', b: '3' },
      ['b', 'c', 'a'],
    ],
  ])('%s', (_, bookmarks, labels: Record<string, string>, expected) => {
    expect(ids(sortBookmarks(bookmarks, labels))).toEqual(expected);
  });

  it('leaves the list it is given as it was', () => {
    const list = [mark('a', '2'), mark('b', '1')];
    sortBookmarks(list, {});
    expect(ids(list)).toEqual(['a', 'b']);
  });
});
