import { describe, expect, it } from 'vitest';
import {
  bookOrderUpdate,
  canChangeBookOrder,
  cardCounts,
  cardSummary,
  collapsedIdsToSave,
  emptyCardText,
  mayAddContent,
  mayViewClassProgress,
  notesToReviewIn,
  reorderOffer,
  toReviewLabel,
  visibleBooks,
} from './cardModel';
import { book, cloud } from './fixtures.test-helper';
import { makeMyContentCloud, type CloudWithBooks } from './specialClouds';

const withBooks = (c: ReturnType<typeof cloud>, ...books: ReturnType<typeof book>[]): CloudWithBooks => ({ ...c, bookData: books, order: 0 });
const shared = book('shared', { owner: 'u1' });
const own = book('own', { owner: 'u1' });
const myContent = makeMyContentCloud([shared, own], { id: 'u1', institution: 'i1' }, new Date());
const purchases = withBooks(cloud('p', 'My Purchases'), book('bought'), shared);
const classCloud = withBooks(cloud('c1', 'Year 9'), shared);

describe('visibleBooks', () => {
  const cards = [classCloud, purchases, myContent];
  const ids = (list: { id: string }[]) => list.map((item) => item.id);
  it.each([
    ['hiding on (absent)', undefined, ['own'], ['bought'], ['shared']],
    ['hiding off', false, ['shared', 'own'], ['bought', 'shared'], ['shared']],
  ])('with %s', (_name, hide, mine, bought, inClass) => {
    expect(ids(visibleBooks(myContent, cards, hide))).toEqual(mine);
    expect(ids(visibleBooks(purchases, cards, hide))).toEqual(bought);
    expect(ids(visibleBooks(classCloud, cards, hide))).toEqual(inClass);
  });
});

describe('card counts and summary', () => {
  const assessed = withBooks(
    cloud('c2', 'Science', {
      members: ['s1', 's1', 't1'],
      resources: [
        { id: 'g1', type: 'AssessmentGroup' },
        { id: 'a1', type: 'VETAssessment' },
        { id: 'a2', type: 'VETAssessment' },
        { id: 'bk', type: 'Book' },
      ],
    }),
    book('b1'),
    book('b2'),
  );
  const users = [{ id: 's1', role: 'Student' }, { id: 't1', role: 'Teacher' }, { id: 's9', role: 'Student' }];

  it.each([
    ['a class cloud with a group holding one assessment', assessed, [book('b1')], false, new Map([['g1', ['a1']]]), '1 assessment group · 1 assessment · 3 items · 2 members'],
    ['while arranging, every book counts', assessed, [book('b1')], true, new Map([['g1', ['a1', 'a2']]]), '1 assessment group · 3 items · 2 members'],
    ['My Content has no assessments or members', myContent, [own], false, undefined, '1 item'],
    ['an empty cloud', withBooks(cloud('e', 'Empty')), [], false, undefined, ''],
  ])('%s', (_name, card, shown, arranging, groups, summary) => {
    expect(cardSummary(cardCounts({ cloud: card, shownBooks: shown, arranging, groupAssessmentIds: groups, users }))).toBe(summary);
  });

  it('counts the known students among the members', () => {
    expect(cardCounts({ cloud: assessed, shownBooks: [], arranging: false, users }).students).toBe(1);
  });
});

describe('card rights', () => {
  const student = { id: 's1', role: 'Student' };
  const teacher = { id: 't1', role: 'Teacher' };
  const admin = { id: 'x', role: 'SchoolAdmin' };
  const open = cloud('o', 'Open', { addBookAdminOnly: false });
  const adminOnly = cloud('a', 'Admin only', { admins: ['t1'], permissions: { cloudId: 'a', canAddContent: true, canEdit: false, canDelete: false, canRemoveContent: false } });

  it.each([
    ['a student in My Content', myContent, student, false],
    ['a teacher in My Content', myContent, teacher, true],
    ['a student in an open cloud', open, student, false],
    ['a teacher in an open cloud', open, teacher, true],
    ['the cloud admin', adminOnly, teacher, true],
    ['a school admin where adding is allowed', adminOnly, admin, true],
    ['a student where only admins add', adminOnly, student, false],
  ])('may add content: %s', (_name, c, user, expected) => {
    expect(mayAddContent(c, user)).toBe(expected);
  });

  it.each([
    ['never in My Content, even for an admin', myContent, admin, false],
    ['the cloud admin', adminOnly, teacher, true],
    ['a group admin', open, { id: 'g', role: 'GroupAdmin' }, true],
    ['a member student', open, student, false],
    ['anyone where the cloud allows editing', cloud('e', 'E', { permissions: { cloudId: 'e', canEdit: true, canAddContent: false, canDelete: false, canRemoveContent: false } }), student, true],
  ])('may change the book order: %s', (_name, c, user, expected) => {
    expect(canChangeBookOrder(c, user)).toBe(expected);
  });

  it('offers class progress only to teachers of clouds with assessments', () => {
    const assessedCloud = cloud('c', 'C', { resources: [{ id: 'g', type: 'AssessmentGroup' }] });
    expect(mayViewClassProgress(assessedCloud, teacher)).toBe(true);
    expect(mayViewClassProgress(assessedCloud, student)).toBe(false);
    expect(mayViewClassProgress({ ...assessedCloud, name: 'My Purchases' }, teacher)).toBe(false);
    expect(mayViewClassProgress(cloud('d', 'D'), teacher)).toBe(false);
  });

  it.each([
    ['a teacher of the cloud', adminOnly, teacher, 2],
    ['a student of the cloud, even with news about it', adminOnly, student, 0],
    ['a teacher elsewhere', open, teacher, 0],
  ])('notes to review: %s', (_name, c, user, count) => {
    expect(notesToReviewIn(c, user, { a: 2, o: 4 })).toBe(count);
  });

  it('names the notes to review with the cloud', () => {
    expect(toReviewLabel(1, 'Year 9')).toBe('1 student note to review in Year 9');
    expect(toReviewLabel(3, 'Year 9')).toBe('3 student notes to review in Year 9');
  });

  it.each([
    [myContent, true, 'Nothing here yet. Content you add shows here, whether or not it’s in a cloud.'],
    [myContent, false, 'Nothing here yet.'],
    [open, true, 'No content yet. Add content or an assessment group to get started.'],
    [open, false, 'No content to display yet.'],
  ])('empty text %#', (c, may, text) => {
    expect(emptyCardText(c, may)).toBe(text);
  });
});

describe('saving the collapsed cards', () => {
  it('keeps saved ids of clouds not on this page after the collapsed cards in page order', () => {
    expect(collapsedIdsToSave(new Set(['c', 'a']), ['a', 'b', 'c'], ['elsewhere', 'b', 'a'])).toEqual(['a', 'c', 'elsewhere']);
    expect(collapsedIdsToSave(new Set(), ['a'], undefined)).toEqual([]);
  });
});

describe('book order update', () => {
  it('sends the shown order followed by ids this user cannot see', () => {
    const c = cloud('c', 'C', { books: ['b1', 'hidden', 'b2'], resources: [{ id: 'res', type: 'Book' }] });
    expect(bookOrderUpdate(c, ['b2', 'b1'])).toEqual({ id: 'c', books: ['b2', 'b1', 'hidden', 'res'], customBookSortOrder: true });
  });
});

describe('reorder offer', () => {
  const student = { id: 's1', role: 'Student' };
  const two = [withBooks(cloud('a', 'A'), book('1')), withBooks(cloud('b', 'B'))];
  it.each([
    ['two cards with a changeable layout', two, true, true, true],
    ['two cards without a changeable layout', two, false, false, false],
    ['one card whose book order the user may change', [withBooks(cloud('a', 'A', { admins: ['s1'] }), book('1'), book('2'))], false, true, false],
    ['one card of one book', [withBooks(cloud('a', 'A', { admins: ['s1'] }), book('1'))], true, false, false],
  ])('%s', (_name, cards, layoutCanChange, offered, cloudsCanMove) => {
    expect(reorderOffer(cards, student, layoutCanChange)).toMatchObject({ offered, cloudsCanMove });
  });
});
