import { describe, expect, it } from 'vitest';
import { afterUsersChanged, appliedFilter, DEFAULT_SHEET_FILTER, SHEET_TYPES, toggleAll, withTypes } from './annotationFilter';
import { commentToSend, newMediaNote, noteError, sheetAnnotations, timeAgo } from './sheetNotes';

describe('the sheet’s filter', () => {
  it.each([
    ['All Annotations|Path|Text', ['Path'], 'Filtering Annotations|Path'],
    ['My Annotations|Path', ['Path', 'HTML'], 'My Annotations|Path|HTML'],
    ['No Annotations|Path', [], 'No Annotations'],
  ])('%s with the types %o becomes %s', (filter, types, next) => {
    expect(withTypes(filter, types)).toBe(next);
  });

  it('stops showing everything once the people change', () => {
    expect(afterUsersChanged(DEFAULT_SHEET_FILTER)).toBe(`Filtering Annotations|${SHEET_TYPES.join('|')}`);
  });

  const everyType = `Filtering Annotations|${SHEET_TYPES.join('|')}`;
  it.each([
    ['every type and every known user', everyType, ['u1', 'u2'], 'All Annotations'],
    // As many authors as known users, but not the same people: still a filter.
    ['as many authors but not the same', everyType, ['u1', 'gone'], 'Filtering Annotations'],
    ['every user twice over but one type missing', 'All Annotations|Path', ['u1', 'u2', 'u2'], 'Filtering Annotations'],
    ['every known user and more', everyType, ['u2', 'u1', 'gone'], 'All Annotations'],
  ])('applying %s', (_name, filter, authors, label) => {
    expect(appliedFilter(filter, authors, ['u1', 'u2']).split('|')[0]).toBe(label);
  });

  it('selects all, or clears all when all are chosen', () => {
    expect(toggleAll(['a'], ['a', 'b'])).toEqual(['a', 'b']);
    expect(toggleAll(['b', 'a'], ['a', 'b'])).toEqual([]);
  });
});

describe('which annotations the older sheet lists', () => {
  const ordinary = { id: 'o', type: 'Text', author: 'u1', options: {} };
  const noOptions = { id: 'n', type: 'Text', author: 'u1' };
  const draft = { id: 'p', type: 'Text', author: 'pub', options: { type: 'Publisher', status: 'Draft' } };
  const all = [ordinary, noOptions, draft];
  const ids = (list: { id: string }[]) => list.map((a) => a.id);

  it.each([
    ['ordinary notes to a reader', 'PLAYER', false, ['o', 'n']],
    ['everything to the publisher', 'PLAYER', true, ['o', 'n', 'p']],
    ['nothing on an image book', 'IMAGE', true, []],
  ] as const)('shows %s', (_name, documentType, isPublisher, shown) => {
    expect(ids(sheetAnnotations(all, { documentType, isPublisher, filter: undefined, authors: undefined }))).toEqual(shown);
  });

  it('applies the saved filter only when both its text and its authors are saved', () => {
    const options = { documentType: 'PLAYER' as const, isPublisher: false };
    expect(ids(sheetAnnotations(all, { ...options, filter: 'No Annotations|Text', authors: ['u1'] }))).toEqual([]);
    expect(ids(sheetAnnotations(all, { ...options, filter: 'No Annotations|Text', authors: undefined }))).toEqual(['o', 'n']);
  });
});

describe('a note on a media book', () => {
  const values = { note: 'At 2:10', color: '#fff100', shared: false, visibleToUsers: ['u2'], visibleInClouds: ['c1'] };
  const now = new Date('2026-03-01T10:00:00Z');

  it.each([
    [undefined, 1],
    [{ place: 12.7 }, 12],
    [{ place: NaN }, 1],
    [{ place: 0 }, 1],
  ])('made at %o is stored on page %d', (selection, page) => {
    expect(newMediaNote({ values, userId: 'u1', bookId: 'b1', selection, now }).location).toEqual({ pageNumber: page });
  });

  it('is private with empty lists unless shared', () => {
    const note = newMediaNote({ values, userId: 'u1', bookId: 'b1', selection: { text: 'quote' }, now });
    expect(note).toMatchObject({ bookType: 'MEDIA', version: '2', type: 'Text', selectedText: 'quote', visibleInClouds: [], visibleToUsers: [] });
    const shared = newMediaNote({ values: { ...values, shared: true }, userId: 'u1', bookId: 'b1', selection: undefined, now });
    expect(shared).toMatchObject({ visibleInClouds: ['c1'], visibleToUsers: ['u2'] });
  });

  it('refuses a note over 4000 characters, a blank required one, and a blank comment', () => {
    expect(noteError('x'.repeat(4000), true)).toBeUndefined();
    expect(noteError('x'.repeat(4001), false)).toBeDefined();
    expect(noteError('  ', true)).toBeDefined();
    expect(noteError('', false)).toBeUndefined();
    expect(commentToSend(' \n ')).toBeUndefined();
    expect(commentToSend(' hi ')).toBe('hi');
  });
});

describe('how long ago', () => {
  const now = new Date('2026-03-01T10:00:00Z');
  it.each([
    ['2026-03-01T10:00:30Z', 'a few seconds ago'],
    ['2026-03-01T09:59:00Z', 'a minute ago'],
    ['2026-03-01T09:00:01Z', '59 minutes ago'],
    ['2026-03-01T07:00:00Z', '3 hours ago'],
    ['2026-02-28T09:00:00Z', 'a day ago'],
    ['2025-12-01T10:00:00Z', '3 months ago'],
    ['2023-01-01T10:00:00Z', '3 years ago'],
    // A clock ahead of ours elsewhere, or nothing to read: now.
    ['2026-03-02T10:00:00Z', 'a few seconds ago'],
    ['not a time', 'a few seconds ago'],
  ])('%s is %s', (when, words) => {
    expect(timeAgo(when, now)).toBe(words);
  });
});
