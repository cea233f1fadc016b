import type { OverlayAnnotation, PathAnnotation } from '@quillmere/data';
import { describe, expect, it } from 'vitest';
import { barPlace, multiBarOffer, shownAudience, withAudience, type Viewer } from './barRules';
import { newPathItem } from './drawingItems';
import { pathDataFromStrokes } from './strokeGeometry';

const now = '2026-03-04T09:00:00.000Z';
const drawing = (id: string, author = 'me', change: Partial<PathAnnotation> = {}): PathAnnotation => ({
  ...newPathItem({ id, now: '2026-01-01T00:00:00.000Z', userId: author, bookId: 'book', pageNumber: 2 }, '#1d4ed8', 4, pathDataFromStrokes([[{ x: 10, y: 10 }, { x: 30, y: 12 }]], 4)),
  ...change,
});
const student: Viewer = { userId: 'me', cloudId: 'c1', isTrainer: false, isStudent: true, hasTeachers: true };
const teacher: Viewer = { ...student, isStudent: false };
const trainer: Viewer = { ...teacher, isTrainer: true };

describe('barPlace', () => {
  it.each([
    ['above the frame when a bar fits there, ending at its right', { x: 300, y: 100, width: 100, height: 40 }, { top: 58, above: true, right: 400 }],
    ['below the frame near the top of the page', { x: 300, y: 20, width: 100, height: 40 }, { top: 66, above: false, right: 400 }],
    ['never past the page’s right edge', { x: 500, y: 100, width: 200, height: 40 }, { top: 58, above: true, right: 600 }],
    ['from the frame’s left when it ends near the page’s left', { x: 20, y: 100, width: 100, height: 40 }, { top: 58, above: true, left: 20 }],
  ])('%s', (_name, frame, place) => expect(barPlace(frame, 600)).toEqual(place));
});

describe('withAudience', () => {
  it('shares the item as it is now, stamped; a student moving it to the cloud puts it up for review', () => {
    const shared = withAudience(drawing('a'), 'class', student, now)!;
    expect(shared).toMatchObject({ visibleInClouds: ['c1'], visibleToCloudAdmins: [], moderation: { status: 'Pending' }, clientUpdated: now });
    expect(withAudience(drawing('a'), 'class', teacher, now)!.moderation).toBeUndefined();
    expect(withAudience(shared, 'private', student, now)).toMatchObject({ visibleInClouds: [], visibleToCloudAdmins: [], visibleToUsers: [] });
  });

  it.each([
    ['an item gone meanwhile', null],
    ['an item deleted meanwhile', drawing('a', 'me', { deleted: true })],
    ['an item already at that audience', drawing('a', 'me', { visibleToCloudAdmins: ['c1'] })],
  ])('writes nothing for %s', (_name, item) => expect(withAudience(item, 'teachers', student, now)).toBeNull());
});

describe('multiBarOffer', () => {
  const mine = [drawing('a'), drawing('b', 'me', { clientCreated: '2026-01-02T00:00:00.000Z' })];
  const mixed = [drawing('a'), drawing('s', 'pupil')];
  it.each<[string, OverlayAnnotation[], Viewer, { audience: boolean; group: boolean; remove: boolean }]>([
    ['two of the user’s own drawings', mine, student, { audience: true, group: true, remove: true }],
    ['the user’s and a pupil’s, for a teacher who does not teach the cloud', mixed, teacher, { audience: false, group: false, remove: false }],
    ['the same for the cloud’s teacher', mixed, trainer, { audience: false, group: false, remove: true }],
  ])('%s', (_name, items, viewer, offer) => {
    const got = multiBarOffer(items, viewer);
    expect({ audience: got.audience, group: got.group.ok, remove: got.remove }).toEqual(offer);
  });

  it('shows a mixed selection as private', () => {
    expect(shownAudience([drawing('a', 'me', { visibleInClouds: ['c1'] }), drawing('b')], 'c1')).toBe('private');
    expect(shownAudience([drawing('a', 'me', { visibleInClouds: ['c1'] }), drawing('b', 'me', { visibleInClouds: ['c1'] })], 'c1')).toBe('class');
  });
});
