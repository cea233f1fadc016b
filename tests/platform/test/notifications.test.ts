import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Platform } from '../src/platform.ts';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_LIBRARIAN_ID, EXTRA_STUDENT_IDS } from '../src/seed/demo-school.ts';
import { api, objectId, signIn, student } from './helpers.ts';
import { startSignedInPlatform } from './inProcess.ts';

let platform: Platform;
let token: string;
let teacherToken: string;

before(async () => ({ platform, tokens: { student: token, teacher: teacherToken } } = await startSignedInPlatform()));
after(() => platform.stop());
beforeEach(() => platform.reset());

const inject = (userId: string, items: unknown[]) =>
  fetch(`${platform.urls.admin}/notifications`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ userId, items }) }).then(
    async (r) => ({ status: r.status, json: await r.json() }),
  );
const feedOf = async (who: string) => (await api(platform, who, 'GET', '/api/v14/notifications')).json.result as {
    items: { id: string; kind: string; seenAt?: string; readAt?: string; resolvedAt?: string; target?: Record<string, unknown>; summary?: Record<string, unknown> }[];
    activeCount: number;
  };
const feed = () => feedOf(token);
const daysAgo = (days: number) => new Date(Date.now() - days * 86_400_000).toISOString();

describe('notifications', () => {
  it('lists the feed newest first, keeping read and resolved items for a week', async () => {
    const me = student(platform).id;
    const { json } = await inject(me, [
      { id: 'old-read', kind: 'PostReply', createdAt: daysAgo(20), readAt: daysAgo(9) },
      { id: 'read', kind: 'PostReply', createdAt: daysAgo(3), readAt: daysAgo(2) },
      { id: 'active', kind: 'NoteComment', createdAt: daysAgo(1) },
      { id: 'old-active', kind: 'NoteShared', createdAt: daysAgo(30) },
    ]);
    assert.deepEqual(json.ids, ['old-read', 'read', 'active', 'old-active']);
    const { items, activeCount } = await feed();
    assert.deepEqual(items.map((n) => n.id), ['active', 'read', 'old-active']);
    assert.equal(activeCount, 2);
  });

  it('marks a book’s list seen, and the news about a highlight read, leaving jobs', async () => {
    const me = student(platform).id;
    await inject(me, [
      { id: 'here', kind: 'NoteComment', target: { bookId: 'b1', annotationId: 'a1' } },
      { id: 'job', kind: 'NoteToReview', target: { bookId: 'b1', annotationId: 'a1' } },
      { id: 'elsewhere', kind: 'PostReply', target: { bookId: 'b2', annotationId: 'a2' } },
    ]);
    assert.deepEqual((await api(platform, token, 'POST', '/api/v14/notifications/seen', { bookId: 'b1' })).json.result, { updated: 2 });
    const read = await api(platform, token, 'POST', '/api/v14/notifications/read', { target: { annotationId: 'a1' } });
    assert.deepEqual(read.json.result, { updated: 1 });
    const byId = Object.fromEntries((await feed()).items.map((n) => [n.id, n]));
    assert.deepEqual([!!byId.here.seenAt, !!byId.job.seenAt, !!byId.elsewhere.seenAt], [true, true, false]);
    assert.deepEqual([!!byId.here.readAt, !!byId.job.readAt], [true, false]);
    assert.equal((await api(platform, token, 'POST', '/api/v14/notifications/seen', {})).json.result.updated, 1);
  });

  it('keeps each user’s feed to themselves', async () => {
    await inject('someone-else', [{ kind: 'PostReply' }]);
    assert.deepEqual(await feed(), { items: [], activeCount: 0 });
  });

  it('refuses an injection without a user, or with an item without a kind', async () => {
    for (const body of [{ items: [{ kind: 'PostReply' }] }, { userId: 'u', items: [{}] }]) {
      const r = await fetch(`${platform.urls.admin}/notifications`, { method: 'POST', body: JSON.stringify(body) });
      assert.equal(r.status, 400, JSON.stringify(body));
    }
  });

  const sharedNote = () => ({
    id: objectId(),
    authorID: student(platform).id,
    bookID: DEMO_BOOK_IDS.demoPdf,
    type: 'Text',
    location: { pageNumber: 3 },
    selectedText: 'photosynthesis',
    text: 'Plants eat light?',
    visibleInClouds: [DEMO_CLOUD_IDS.english],
    data: { rects: [] },
  });

  it('gives the teachers a job when a student shares a note with the cloud, and the student the feedback', async () => {
    const note = sharedNote();
    await api(platform, token, 'POST', '/api/v14/add/annotation', note);
    const [job] = (await feedOf(teacherToken)).items;
    assert.equal(job.kind, 'NoteToReview');
    assert.deepEqual(job.target, { cloudId: DEMO_CLOUD_IDS.english, bookId: DEMO_BOOK_IDS.demoPdf, bookTitle: job.target!.bookTitle, pageNumber: 3, annotationId: note.id });
    assert.equal(typeof job.target!.bookTitle, 'string');

    await api(platform, teacherToken, 'POST', `/api/v14/annotations/${note.id}/review`, { decision: 'reject', note: 'Say more', expectedRevision: 0 });
    const teacherFeed = await feedOf(teacherToken);
    assert.equal(teacherFeed.activeCount, 0);
    assert.ok(teacherFeed.items.every((n) => n.resolvedAt));
    const [sentBack] = (await feed()).items;
    assert.equal(sentBack.kind, 'NoteSentBack');
    assert.deepEqual(sentBack.summary, { quote: 'photosynthesis', text: 'Say more' });
  });

  it('ends the job when the student makes the note private again', async () => {
    const note = sharedNote();
    await api(platform, token, 'POST', '/api/v14/add/annotation', note);
    assert.equal((await feedOf(teacherToken)).activeCount, 1);
    await api(platform, token, 'PUT', `/api/v14/update/annotation?id=${note.id}`, { ...note, visibleInClouds: [] });
    assert.equal((await feedOf(teacherToken)).activeCount, 0);
  });

  it('tells the author, earlier commenters and the cloud’s teachers about a comment', async () => {
    const noor = platform.seed.accounts.find((account) => account.id === EXTRA_STUDENT_IDS.noor)!;
    const noorToken = (await signIn(platform, noor)).access_token;
    const note = sharedNote();
    await api(platform, token, 'POST', '/api/v14/add/annotation', note);
    await api(platform, teacherToken, 'POST', `/api/v14/annotations/${note.id}/review`, { decision: 'approve', expectedRevision: 0 });
    const comment = (text: string) => ({ id: objectId(), subjectId: note.id, subjectType: 'Annotation', text, version: '2' });
    const first = comment('Nice one');
    await api(platform, noorToken, 'POST', '/api/v14/add/comment', first);
    await api(platform, token, 'POST', '/api/v14/add/comment', comment('Thanks!'));

    const kinds = async (who: string) => (await feedOf(who)).items.filter((n) => !n.resolvedAt).map((n) => [n.kind, n.target?.noteAuthorName]);
    assert.deepEqual(await kinds(token), [['NoteComment', undefined]]);
    assert.deepEqual(await kinds(noorToken), [['PostReply', undefined]]);
    assert.deepEqual(await kinds(teacherToken), [
      ['CloudComment', 'Sam Student'],
      ['CloudComment', 'Sam Student'],
    ]);
    const [news] = (await feed()).items;
    assert.deepEqual((news as { source?: unknown }).source, { collection: 'comments', id: first.id });
  });

  it('tells the people a note is shared with by name who may see its book, and ends it when they are taken off', async () => {
    const tokenOf = async (id: string) => (await signIn(platform, platform.seed.accounts.find((account) => account.id === id)!)).access_token;
    const [noorToken, leoToken, librarianToken] = await Promise.all([EXTRA_STUDENT_IDS.noor, EXTRA_STUDENT_IDS.leo, DEMO_LIBRARIAN_ID].map(tokenOf));
    const note = { ...sharedNote(), visibleInClouds: [], visibleToUsers: [EXTRA_STUDENT_IDS.noor, DEMO_LIBRARIAN_ID] };
    await api(platform, token, 'POST', '/api/v14/add/annotation', note);
    // Saved again with the same list: nobody hears twice.
    await api(platform, token, 'PUT', `/api/v14/update/annotation?id=${note.id}`, { ...note, text: 'Still light?' });
    const noorFeed = await feedOf(noorToken);
    assert.deepEqual(
      noorFeed.items.map((n) => [n.kind, (n as { actor?: { name: string } }).actor?.name, n.target?.cloudId, n.target?.annotationId]),
      [['NoteShared', 'Sam Student', DEMO_CLOUD_IDS.english, note.id]],
    );
    // Leo was not named; the librarian is in no cloud that holds the book.
    assert.deepEqual([(await feedOf(leoToken)).items, (await feedOf(librarianToken)).items], [[], []]);
    await api(platform, token, 'PUT', `/api/v14/update/annotation?id=${note.id}`, { ...note, visibleToUsers: [] });
    assert.equal((await feedOf(noorToken)).activeCount, 0);
  });
});
