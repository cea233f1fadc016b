import { describe, expect, it } from 'vitest';
import {
  cloudEditBody,
  cloudFormErrors,
  initialCloudFormValues,
  NAME_RESERVED,
  NAME_TOO_LONG,
  NAME_TOO_SHORT,
  DESCRIPTION_TOO_LONG,
  normaliseCloudForm,
} from './cloudForm';
import { book, cloud } from './fixtures.test-helper';
import { savedHomeSettings, settingsDraft, systemCloudPosition } from './homeSettings';
import { createLibrarySearch, isSearchShortcut } from './search';
import type { CloudWithBooks } from './specialClouds';

const card = (id: string, name: string, books: ReturnType<typeof book>[], fields = {}): CloudWithBooks =>
  ({ ...cloud(id, name, fields), bookData: books, order: 0 }) as CloudWithBooks;

describe('the cloud form checks the name and description as typed', () => {
  const values = (name: string, description = '') => ({ ...initialCloudFormValues('u1'), name, description });
  it.each([
    ['ab', NAME_TOO_SHORT],
    ['abc', undefined],
    ['a'.repeat(100), undefined],
    ['a'.repeat(101), NAME_TOO_LONG],
    ['   ', NAME_TOO_SHORT],
    ['\t \n ', NAME_TOO_SHORT],
    ['  ab', undefined],
    ['MY PURCHASES 2', NAME_RESERVED],
    ['Old my Interactive Logins', NAME_RESERVED],
    ['Purchases of mine', undefined],
  ])('name %j', (name, message) => {
    expect(cloudFormErrors(values(name)).name).toBe(message);
  });
  it.each([
    [999, undefined],
    [1000, DESCRIPTION_TOO_LONG],
  ])('a description of %i characters', (length, message) => {
    expect(cloudFormErrors(values('Maths', 'd'.repeat(length))).description).toBe(message);
  });
});

describe('saving the cloud form', () => {
  it.each([
    ['  a\tb ', 'a b'],
    ['  ab', 'ab'],
    ['Year\u00a09\nMaths', 'Year 9 Maths'],
  ])('saves the name %j as %j', (typed, saved) => {
    expect(normaliseCloudForm({ ...initialCloudFormValues('u1'), name: typed }, 'u1').name).toBe(saved);
  });

  it('keeps the user a member and an admin, once, and fills what was left unset', () => {
    const saved = normaliseCloudForm({ name: 'x', description: ' d ', members: ['u2', 'u1'], admins: ['u2'] }, 'u1');
    expect(saved).toEqual({ name: 'x', description: 'd', addBookAdminOnly: true, members: ['u2', 'u1'], admins: ['u2', 'u1'], books: [] });
  });

  const record = cloud('c1', 'Maths', { description: 'old', members: ['u1', 'u2'], admins: ['u1'], books: ['b1'], addBookAdminOnly: false });
  it.each([
    ['only the description', { description: 'new' }, { id: 'c1', description: 'new' }],
    ['nothing', {}, { id: 'c1' }],
    ['the members, compared as JSON', { members: ['u2', 'u1'] }, { id: 'c1', members: ['u2', 'u1'] }],
    ['the switch', { addBookAdminOnly: true }, { id: 'c1', addBookAdminOnly: true }],
  ])('an edit of %s sends the id and what differs', (_what, change, body) => {
    const saved = normaliseCloudForm({ ...initialCloudFormValues('u1', record), ...change }, 'u1');
    expect(cloudEditBody(record, saved)).toEqual(body);
  });

  it('an edited record without the switch starts with members unable to add', () => {
    const { addBookAdminOnly: _dropped, ...withoutSwitch } = record;
    expect(initialCloudFormValues('u1', withoutSwitch).addBookAdminOnly).toBe(true);
  });
});

describe('the settings dialog places the system clouds', () => {
  it.each([
    [true, 'top', 'hide'],
    [false, 'hide', 'bottom'],
    [false, undefined, 'bottom'],
    [false, 'top', 'top'],
    [false, 'bottom', 'bottom'],
  ] as const)('hidden %s after %s gives %s', (hidden, previous, position) => {
    expect(systemCloudPosition(hidden, previous)).toBe(position);
  });

  it('hiding My Purchases, then showing it again, puts it at the bottom', () => {
    const first = savedHomeSettings({ ...settingsDraft({ myPurchasesCloudPosition: 'top' }, undefined), hideMyPurchases: true }, { myPurchasesCloudPosition: 'top' });
    expect(first.myPurchasesCloudPosition).toBe('hide');
    const again = savedHomeSettings({ ...settingsDraft(first, undefined), hideMyPurchases: false }, first);
    expect(again.myPurchasesCloudPosition).toBe('bottom');
  });

  it('the hide-items switch is on while the layout has no value', () => {
    expect(settingsDraft({}, undefined).hideItemsInOtherClouds).toBe(true);
    expect(settingsDraft({}, false).hideItemsInOtherClouds).toBe(false);
  });
});

describe('the library search', () => {
  const science = card('sci', 'Year 9 Science', [book('b1', { title: 'Numbered Pages' }), book('b2', { title: 'Tuning Tone', isbn: '978-1-23' })]);
  const numbers = card('num', 'Numbered Sets', [book('b3', { title: 'Fractions' })]);
  const english = card('eng', 'Year 9 English', [book('b4', { title: 'The Lighthouse Keeper', authorName: 'Ada Lovelace' })], {
    resources: [{ id: 'vet-42', type: 'VETAssessment' }],
  });
  const mine = card('my-content', 'My Content', [book('b5', { title: 'My notes', pdfURI: undefined })]);
  const elsewhere = card('other', 'Reading Club', [book('b6', { title: 'Locked up', pdfURI: undefined })]);
  const search = createLibrarySearch([science, numbers, english, mine, elsewhere], (c) => c.name);
  const shape = (query: string) => search(query).map((group) => [group.cloud.id, group.items.map((item) => item.title)]);

  it.each([
    ['', [['sci', []], ['num', []], ['eng', []], ['my-content', []], ['other', []]]],
    // A matching cloud comes with all its items; a book of another cloud follows alone.
    ['Numbered', [['num', ['Fractions']], ['sci', ['Numbered Pages']]]],
    ['lovelace', [['eng', ['The Lighthouse Keeper']]]],
    ['978-1-23', [['sci', ['Tuning Tone']]]],
    ['vet-42', [['eng', ['VET Assessment']]]],
    ['keeper lighthouse', [['eng', ['The Lighthouse Keeper']]]],
    ['zzzqqq', []],
  ])('%j', (query, groups) => {
    expect(shape(query)).toEqual(groups);
  });

  it('marks a book with nothing to open as unavailable, except in My Content', () => {
    const rows = [...search('Locked up'), ...search('My notes')].flatMap((group) => group.items).map((item) => [item.title, item.detail, item.disabled]);
    expect(rows).toEqual(
      expect.arrayContaining([
        ['Locked up', 'Book · Unavailable', true],
        ['My notes', 'Book', false],
      ]),
    );
  });
});

describe('the search shortcut', () => {
  const press = (fields: Partial<KeyboardEvent>) =>
    isSearchShortcut({ key: 'k', ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, isComposing: false, defaultPrevented: false, ...fields });
  it.each([
    ['Ctrl+K', { ctrlKey: true }, true],
    ['Cmd+K', { metaKey: true }, true],
    ['Ctrl+Shift+K', { ctrlKey: true, shiftKey: true, key: 'K' }, false],
    ['Ctrl+Alt+K', { ctrlKey: true, altKey: true }, false],
    ['Ctrl+K while composing', { ctrlKey: true, isComposing: true }, false],
    ['Ctrl+K taken by another handler', { ctrlKey: true, defaultPrevented: true }, false],
    ['K alone', {}, false],
  ])('%s', (_name, fields, opens) => {
    expect(press(fields)).toBe(opens);
  });
});
