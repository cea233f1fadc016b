import { describe, expect, it } from 'vitest';
import { filterAnnoByOptions } from '../highlights/filterAnnoByOptions';
import { ALL_TYPES, BOTH, NEITHER, SHARED_MARK, otherAuthors, readWho, sharedListStale, whoMatches, writeWho, type Who } from './who';

const ME = 'u-me';
const MINE: Who = { mine: true, shared: false };
const SHARED: Who = { mine: false, shared: true };
const EVERY_WHO: [string, Who][] = [
  ['both', BOTH],
  ['neither', NEITHER],
  ['mine only', MINE],
  ['shared only', SHARED],
];

describe('readWho', () => {
  it.each<[string, string | undefined, string[] | undefined, Who]>([
    ['nothing saved', undefined, undefined, BOTH],
    ['an empty filter', '', [ME], BOTH],
    ['all annotations, whatever the list', 'All Annotations|Text', [ME], BOTH],
    ['no annotations', 'No Annotations', [ME, 'u2'], NEITHER],
    ['a filter without an author list', 'Filtering Annotations|Text', undefined, BOTH],
    ['an older "my annotations" filter', 'My Annotations|Text|Path', [ME], MINE],
    ['an older per-type filter naming me and another', 'Filtering Annotations|Text', [ME, 'u2'], BOTH],
    ['an older per-person filter naming two others', 'Filtering Annotations|Text|Rectangle', ['u2', 'u3'], SHARED],
    ['the shared mark alone', 'Filtering Annotations|Text', [SHARED_MARK], SHARED],
    ['an empty author list', 'Filtering Annotations|Text', [], NEITHER],
  ])('%s', (_name, filter, users, who) => {
    expect(readWho(filter, users, ME)).toEqual(who);
  });

  it('reads a list as shared when nobody is signed in', () => {
    expect(readWho('Filtering Annotations|Text', [ME], undefined)).toEqual(SHARED);
  });
});

describe('writeWho', () => {
  it('names every type after the label and everybody for both', () => {
    expect(writeWho(BOTH, ME, ['u2'])).toEqual({
      filter: `All Annotations|${ALL_TYPES.join('|')}`,
      users: [ME, 'u2'],
      types: [...ALL_TYPES],
    });
  });

  it('writes the label alone when nothing shows', () => {
    expect(writeWho(NEITHER, ME, ['u2'])).toEqual({ filter: 'No Annotations', users: [ME, 'u2'], types: [] });
  });

  it.each<[string, Who, string[], string[]]>([
    ['mine only names the user', MINE, ['u2'], [ME]],
    ['shared only leads with the mark', SHARED, ['u2', 'u3'], [SHARED_MARK, 'u2', 'u3']],
    ['shared only with nobody else yet keeps the mark alone', SHARED, [], [SHARED_MARK]],
    ['drops the user, the mark and repeats from the others', SHARED, ['u2', ME, SHARED_MARK, 'u2'], [SHARED_MARK, 'u2']],
  ])('%s', (_name, who, others, users) => {
    const saved = writeWho(who, ME, others);
    expect(saved.filter.startsWith('Filtering Annotations|')).toBe(true);
    expect(saved.users).toEqual(users);
  });

  it.each(EVERY_WHO)('reads back %s, with and without other authors', (_name, who) => {
    for (const others of [[], ['u2', 'u3']]) {
      const saved = writeWho(who, ME, others);
      expect(readWho(saved.filter, saved.users, ME)).toEqual(who);
    }
  });

  // The pages draw through the saved filter, the lists through whoMatches: they must agree.
  it.each(EVERY_WHO)('makes the pages show what the list shows for %s', (_name, who) => {
    const saved = writeWho(who, ME, ['u2']);
    for (const type of ALL_TYPES) {
      for (const author of [ME, 'u2']) {
        const annotation = { type, author };
        expect(filterAnnoByOptions(annotation, saved.filter, saved.users), `${type} by ${author}`).toBe(whoMatches(annotation, who, ME));
      }
    }
  });
});

describe('sharedListStale', () => {
  it.each<[string, Who, string[] | undefined, string[], boolean]>([
    ['someone new annotated since shared only was saved', SHARED, [SHARED_MARK], ['u2'], true],
    ['one of two others is missing', SHARED, [SHARED_MARK, 'u2'], ['u2', 'u3'], true],
    ['every other author is listed', SHARED, [SHARED_MARK, 'u2', 'u3'], ['u3', 'u2'], false],
    ['nobody else has annotated', SHARED, [SHARED_MARK], [], false],
    ['an author who left the book does not matter', SHARED, [SHARED_MARK, 'u2', 'gone'], ['u2'], false],
    ['mine only never goes stale', MINE, [ME], ['u2'], false],
    ['both never goes stale', BOTH, [ME], ['u2'], false],
  ])('%s', (_name, who, users, others, stale) => {
    expect(sharedListStale(who, users, others)).toBe(stale);
  });

  it('is no longer stale once written again with the current authors', () => {
    const others = ['u2', 'u3'];
    const saved = writeWho(SHARED, ME, others);
    expect(sharedListStale(readWho(saved.filter, saved.users, ME), saved.users, others)).toBe(false);
  });
});

describe('whoMatches', () => {
  const publisher = { author: 'u-pub', options: { type: 'Publisher', status: 'Published' } };
  const draft = { author: 'u-pub', options: { type: 'Publisher', status: 'Draft' } };

  it.each<[string, object, Who, boolean]>([
    ['my own with mine on', { author: ME }, MINE, true],
    ['my own with only shared on', { author: ME }, SHARED, false],
    ['someone else’s with shared on', { author: 'u2' }, SHARED, true],
    ['someone else’s with only mine on', { author: 'u2' }, MINE, false],
    ['one without an author counts as someone else’s', {}, SHARED, true],
    ['a published publisher annotation with nothing on', publisher, NEITHER, true],
    ['an unpublished publisher annotation follows its author', draft, MINE, false],
  ])('%s', (_name, annotation, who, matches) => {
    expect(whoMatches(annotation, who, ME)).toBe(matches);
  });
});

describe('otherAuthors', () => {
  it('lists each other author once, in order, without the user or the authorless', () => {
    expect(otherAuthors([{ author: 'u3' }, { author: ME }, {}, { author: 'u2' }, { author: 'u3' }], ME)).toEqual(['u3', 'u2']);
  });
});
