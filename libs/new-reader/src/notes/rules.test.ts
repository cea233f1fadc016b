import { describe, expect, it } from 'vitest';
import { audienceOf, audienceOptions, audiencePatch, commonAudience, reviewPatch, type Audience, type Sharing } from './audience';
import { mayDeleteNote, mayEditNote, mayReview, type KnownCloud } from './review';

const HERE = 'cloud-here';
const OTHER = 'cloud-other';

describe('audienceOf', () => {
  it.each<[string, Sharing, string | undefined, Audience]>([
    ['shared with the cloud', { visibleInClouds: [HERE] }, HERE, 'class'],
    ['shared with its teachers', { visibleToCloudAdmins: [HERE] }, HERE, 'teachers'],
    ['shared with both reads as the cloud', { visibleInClouds: [HERE], visibleToCloudAdmins: [HERE] }, HERE, 'class'],
    ['shared by name with one user reads as teachers', { visibleToUsers: ['u2'] }, HERE, 'teachers'],
    ['shared only in another cloud reads as private', { visibleInClouds: [OTHER], visibleToCloudAdmins: [OTHER] }, HERE, 'private'],
    ['without sharing fields', {}, HERE, 'private'],
    ['outside a cloud', { visibleInClouds: [HERE] }, undefined, 'private'],
  ])('%s', (_name, item, cloud, audience) => {
    expect(audienceOf(item, cloud)).toBe(audience);
  });
});

describe('audiencePatch', () => {
  const everywhere: Sharing = { visibleInClouds: [OTHER, HERE], visibleToCloudAdmins: [OTHER], visibleToUsers: ['u2'] };

  it.each<[string, Sharing, Audience, object]>([
    ['private takes the note out of every cloud', everywhere, 'private', { visibleInClouds: [], visibleToCloudAdmins: [], visibleToUsers: [] }],
    [
      'class adds this cloud once and takes it from the teachers, keeping other clouds',
      { visibleInClouds: [OTHER, HERE], visibleToCloudAdmins: [HERE, OTHER] },
      'class',
      { visibleInClouds: [OTHER, HERE], visibleToCloudAdmins: [OTHER], visibleToUsers: [] },
    ],
    [
      'teachers moves this cloud over and replaces a list of names',
      everywhere,
      'teachers',
      { visibleInClouds: [OTHER], visibleToCloudAdmins: [OTHER, HERE], visibleToUsers: [] },
    ],
    ['teachers on a bare note', {}, 'teachers', { visibleInClouds: [], visibleToCloudAdmins: [HERE], visibleToUsers: [] }],
  ])('%s', (_name, item, next, patch) => {
    expect(audiencePatch(item, next, HERE)).toEqual(patch);
  });

  it('changes nothing outside a cloud', () => {
    expect(audiencePatch(everywhere, 'private', undefined)).toEqual({});
  });

  it('reads back as the audience chosen', () => {
    for (const next of ['private', 'teachers', 'class'] as const) {
      expect(audienceOf({ ...everywhere, ...audiencePatch(everywhere, next, HERE) }, HERE)).toBe(next);
    }
  });
});

describe('audienceOptions', () => {
  it.each<[string, boolean, Audience | 'mixed', string | undefined, Audience[]]>([
    ['a book opened outside a cloud offers only private', true, 'class', undefined, ['private']],
    ['a cloud with teachers offers all three', true, 'private', HERE, ['private', 'teachers', 'class']],
    ['a cloud with no admin but the user offers no teachers', false, 'private', HERE, ['private', 'class']],
    ['unless the note is shared with teachers already', false, 'teachers', HERE, ['private', 'teachers', 'class']],
  ])('%s', (_name, hasTeachers, current, cloud, options) => {
    expect(audienceOptions(hasTeachers, current, cloud)).toEqual(options);
  });
});

describe('commonAudience and reviewPatch', () => {
  it('names the shared audience or mixed', () => {
    expect(commonAudience([{ visibleInClouds: [HERE] }, { visibleInClouds: [HERE, OTHER] }], HERE)).toBe('class');
    expect(commonAudience([{ visibleInClouds: [HERE] }, {}], HERE)).toBe('mixed');
  });

  it.each<[string, Sharing, Audience, boolean, object]>([
    ['a student sharing with the cloud waits for review', {}, 'class', true, { moderation: { status: 'Pending' } }],
    ['a student already sharing with the cloud is not marked again', { visibleInClouds: [HERE] }, 'class', true, {}],
    ['a student sharing with teachers', {}, 'teachers', true, {}],
    ['a teacher sharing with the cloud', {}, 'class', false, {}],
  ])('%s', (_name, item, next, isStudent, patch) => {
    expect(reviewPatch(item, next, HERE, isStudent)).toEqual(patch);
  });
});

describe('review rules', () => {
  const teacher = { id: 't1', role: 'Teacher' };
  const student = { id: 's1', role: 'Student' };
  const clouds: KnownCloud[] = [
    { id: HERE, admins: ['t1', 's1'] },
    { id: OTHER, admins: ['t2'] },
    { id: 'gone', admins: ['t1'], deleted: true },
  ];
  const note = (fields: object) => ({ author: 's2', visibleInClouds: [HERE], ...fields });

  it.each<[string, { id?: string; role?: string } | undefined, object, boolean]>([
    ['a teacher of the only cloud may review', teacher, note({}), true],
    ['not a note of their own', teacher, note({ author: 't1' }), false],
    ['not a private note', teacher, note({ visibleInClouds: [] }), false],
    ['not with one of two clouds run by someone else', teacher, note({ visibleInClouds: [HERE, OTHER] }), false],
    ['not in a cloud that is unknown', teacher, note({ visibleInClouds: ['unknown'] }), false],
    ['not in a deleted cloud', teacher, note({ visibleInClouds: ['gone'] }), false],
    ['a student running a cloud of their own may not', student, note({}), false],
    ['nobody without an id', { role: 'Teacher' }, note({}), false],
    ['nobody signed out', undefined, note({}), false],
  ])('mayReview: %s', (_name, user, n, allowed) => {
    expect(mayReview(user, n, clouds)).toBe(allowed);
  });

  it('takes the clouds as a map too', () => {
    expect(mayReview(teacher, note({}), { [HERE]: clouds[0] })).toBe(true);
  });

  it.each<[string, { id: string }, object, boolean, boolean]>([
    ['the author edits and deletes', { id: 's2' }, note({}), true, true],
    ['a teacher of one of two clouds removes but does not edit', teacher, note({ visibleInClouds: [OTHER, HERE] }), false, true],
    ['a teacher of a cloud the note is only shown to teachers in cannot remove it', teacher, note({ visibleInClouds: [], visibleToCloudAdmins: [HERE] }), false, false],
    ['a teacher of another cloud cannot remove it', { id: 't2' }, note({}), false, false],
  ])('%s', (_name, user, n, edit, remove) => {
    expect(mayEditNote(user, n)).toBe(edit);
    expect(mayDeleteNote(user, n, clouds)).toBe(remove);
  });
});
