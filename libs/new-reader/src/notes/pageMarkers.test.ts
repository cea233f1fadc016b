import { describe, expect, it } from 'vitest';
import { cornerName, pageMarkers } from './pageMarkers';
import type { Thread } from './threads';

type Subject = { id: string; author?: string; type?: string; visibleInClouds?: string[]; moderation?: { status: string } };
const thread = (annotation: Subject, top: number, comments = 0, item = false) =>
  ({ annotation, comments: Array.from({ length: comments }, (_, i) => ({ subjectId: annotation.id, subjectType: 'Annotation', created: String(i) })), pageNumber: 1, top, item }) as Thread<Subject & { id: string }>;

const people = new Map([['u2', { firstName: 'Noor', lastName: 'Haddad' }]]);
const options = { userId: 'me', cloudId: 'c1', people, zoom: 1 };

describe('pageMarkers', () => {
  it('marks what is worth a marker, down the page and clear of the one above', () => {
    const markers = pageMarkers(
      [
        thread({ id: 'late', author: 'u2' }, 300, 1),
        thread({ id: 'bare', author: 'me' }, 50),
        thread({ id: 'waiting', author: 'me', type: 'Rectangle', visibleInClouds: ['c1'], moderation: { status: 'Pending' } }, 20, 0, true),
        thread({ id: 'talked', author: 'me' }, 30, 2),
      ],
      options,
    );
    expect(markers.map((m) => [m.thread.annotation.id, m.top, m.name])).toEqual([
      ['waiting', 38, 'Your area highlight, shared with the cloud. Waiting for your teacher.'],
      ['talked', 64, 'Your highlight, private. 2 comments.'],
      ['late', 300, "Noor Haddad's highlight. 1 comment."],
    ]);
  });

  it('leaves out what the book’s saved filter hides from the pages', () => {
    const threads = [thread({ id: 'mine', author: 'me' }, 10, 1), thread({ id: 'theirs', author: 'u2' }, 20)];
    const markers = pageMarkers(threads, { ...options, filter: (list) => list.filter((a) => a.author === 'me') });
    expect(markers.map((m) => m.thread.annotation.id)).toEqual(['mine']);
  });

  it.each([
    [0, 'Notes and comments on this page'],
    [3, 'Notes and comments on this page (3)'],
  ])('names the corner button for %i markers', (n, name) => {
    expect(cornerName(n)).toBe(name);
  });
});
