import { describe, expect, it } from 'vitest';
import type { Book, Cloud } from '@quillmere/data';
import { readerCloud } from './readerCloud';

const book = (id: string, owner?: string) => ({ id, title: id, owner }) as Book;
const cloud = (id: string, books: string[], resources: Cloud['resources'] = []) =>
  ({ id, name: id, books, resources, admins: ['t'] }) as unknown as Cloud;

describe('readerCloud', () => {
  const books = [book('b1'), book('b2', 'me'), book('b3')];
  const clouds = [cloud('c1', ['b1']), cloud('c2', [], [{ id: 'b1', type: 'Book' }]), cloud('c3', ['b3'])];

  it.each([
    ['the link cloud when it holds the book', 'b1', 'c2', 'c2'],
    ['the first cloud holding the book otherwise', 'b1', 'c3', 'c1'],
    ['no cloud for a book in none of the clouds and not owned', 'b3x', 'c1', undefined],
  ])('picks %s', (_name, bookId, cloudId, expected) => {
    expect(readerCloud(bookId, cloudId, books, clouds, 'me').cloud?.id).toBe(expected);
  });

  it('opens an owned book in no cloud in "My Content" with the link id', () => {
    const { cloud: picked } = readerCloud('b2', 'c9', books, clouds, 'me');
    expect(picked).toMatchObject({ id: 'c9', name: 'My Content', admins: [], books: [] });
  });

  it('answers a book without a cloud when it is neither in a cloud nor owned', () => {
    const result = readerCloud('b2', 'c9', books, clouds, 'someone-else');
    expect(result.book?.id).toBe('b2');
    expect(result.cloud).toBeUndefined();
  });

  it('considers only books in the user list', () => {
    expect(readerCloud('b9', 'c1', books, [cloud('c1', ['b9'])], 'me')).toEqual({});
  });
});
