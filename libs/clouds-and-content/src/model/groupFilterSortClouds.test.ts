import { describe, expect, it } from 'vitest';
import { book, cloud } from './fixtures.test-helper';
import { groupFilterSortClouds, pageClouds, type CloudOrderSettings } from './groupFilterSortClouds';

const now = new Date('2025-03-01T00:00:00.000Z');
const names = (list: { name: string }[]) => list.map((item) => item.name);

const books = [
  book('b1', { created: '2024-01-01T00:00:00.000Z' }),
  book('b2', { created: '2024-06-01T00:00:00.000Z' }),
  book('int1', { intLoginData: { lti: true } }),
  book('int2', { isbn: 'X-QM_INT-9' }),
  book('own1', { owner: 'u1', updated: '2024-02-01T00:00:00.000Z' }),
  book('own2', { owner: 'u1', updated: '2024-09-01T00:00:00.000Z' }),
];
const serverClouds = [
  cloud('c-zoo', 'Zoology', { books: ['b1', 'b2'] }),
  cloud('c-art', 'art', { books: ['b2', 'b1'], customBookSortOrder: true }),
  cloud('c-buy', 'MY PURCHASES', { books: ['b1', 'int2'] }),
  cloud('c-empty', 'Empty club'),
];

describe('groupFilterSortClouds', () => {
  it.each<[string, CloudOrderSettings, string[]]>([
    ['name order with the special clouds in their name place', {}, ['art', 'Empty club', 'My Interactive Logins', 'MY PURCHASES', 'Zoology']],
    [
      'both at the top: interactive logins first',
      { myInteractiveLoginsPosition: 'top', myPurchasesCloudPosition: 'top' },
      ['My Interactive Logins', 'MY PURCHASES', 'art', 'Empty club', 'Zoology'],
    ],
    [
      'both at the bottom: interactive logins first',
      { myInteractiveLoginsPosition: 'bottom', myPurchasesCloudPosition: 'bottom' },
      ['art', 'Empty club', 'Zoology', 'My Interactive Logins', 'MY PURCHASES'],
    ],
    ['both hidden', { myInteractiveLoginsPosition: 'hide', myPurchasesCloudPosition: 'hide' }, ['art', 'Empty club', 'Zoology']],
    ['empty clouds hidden', { hideEmptyClouds: true }, ['art', 'My Interactive Logins', 'MY PURCHASES', 'Zoology']],
  ])('%s', (_name, settings, expected) => {
    expect(names(groupFilterSortClouds(books, serverClouds, settings, now))).toEqual(expected);
  });

  it('keeps a custom book order, else shows the newest first', () => {
    const result = groupFilterSortClouds(books, serverClouds, {}, now);
    const bookIds = (name: string) => result.find((item) => item.name === name)!.bookData.map((item) => item.id);
    expect(bookIds('art')).toEqual(['b2', 'b1']);
    expect(bookIds('Zoology')).toEqual(['b2', 'b1']);
  });

  it('shows interactive books only in the interactive-logins cloud, greatest id first', () => {
    const result = groupFilterSortClouds(books, serverClouds, {}, now);
    expect(result.find((item) => item.id === 'int')!.bookData.map((item) => item.id)).toEqual(['int2', 'int1']);
    expect(result.find((item) => item.id === 'c-buy')!.bookData.map((item) => item.id)).toEqual(['b1']);
  });

  it('drops the interactive-logins cloud without interactive books when empty clouds are hidden', () => {
    const result = groupFilterSortClouds([book('b1')], [cloud('c1', 'One', { books: ['b1'] })], { hideEmptyClouds: true }, now);
    expect(names(result)).toEqual(['One']);
  });
});

describe('pageClouds', () => {
  const user = { id: 'u1', institution: 'i1' };

  it('adds My Content last, even empty with empty clouds hidden, with the uploads latest first', () => {
    const page = pageClouds({ books, clouds: serverClouds, settings: { hideEmptyClouds: true }, user, savedCloudIds: undefined, now });
    expect(page.at(-1)!.id).toBe('my-content');
    expect(page.at(-1)!.bookData.map((item) => item.id)).toEqual(['own2', 'own1']);
    const empty = pageClouds({ books: [], clouds: [], settings: { hideEmptyClouds: true }, user, savedCloudIds: undefined, now });
    expect(empty.map((item) => item.id)).toEqual(['my-content']);
  });

  it('lets the saved order move My Content like any cloud', () => {
    // The default order is art, Empty club, interactive logins, purchases, Zoology, My Content;
    // the unsaved clouds keep following their default predecessors.
    const page = pageClouds({ books, clouds: serverClouds, settings: {}, user, savedCloudIds: ['c-zoo', 'c-art', 'my-content'], now });
    expect(page.map((item) => item.id)).toEqual(['c-zoo', 'c-art', 'c-empty', 'int', 'c-buy', 'my-content']);
  });
});
