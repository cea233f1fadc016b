import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { generateKeyPair, SignJWT } from 'jose';
import { startPlatform, type Platform } from '../src/platform.ts';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, EPUB_BOOK_IDS, EXTRA_STUDENT_IDS, LONG_BOOK_PAGES, NOTES_TEACHER_ID, STUDENT_CLOUD_ID, TWO_CLOUD_NOTE_ID } from '../src/seed/demo-school.ts';
import { DICTIONARY_CHUNK_DELAY_MS, dictionaryText } from '../src/api/dictionary.ts';
import { api, decodePayload, objectId, signIn, student, teacher } from './helpers.ts';

let platform: Platform;
let studentToken: string;
let teacherToken: string;

before(async () => {
  platform = await startPlatform();
  studentToken = (await signIn(platform, student(platform))).access_token;
  teacherToken = (await signIn(platform, teacher(platform))).access_token;
});
after(() => platform.stop());
beforeEach(() => platform.reset());

const fullLoad = (token: string, opts: Record<string, unknown>) =>
  api(platform, token, 'POST', '/api/qm/v14/get/all', { upToVersion: '3', ...opts });

const annotation = (author: string, extra: Record<string, unknown> = {}) => ({
  id: objectId(),
  authorID: author,
  bookID: DEMO_BOOK_IDS.demoPdf,
  type: 'Text',
  bookType: 'PDF',
  color: '#FFF100',
  location: { pageNumber: 2 },
  selectedText: 'leaves',
  text: '',
  textFormat: 'PLAIN',
  version: '3',
  visibleInClouds: [],
  visibleToUsers: [],
  data: { rects: [], scaleWithPage: true },
  ...extra,
});

describe('Bearer tokens', () => {
  it('answers 401 unless the token is signed by the provider for this API and still valid', async () => {
    const { privateKey } = await generateKeyPair('RS256');
    const claims = decodePayload(studentToken);
    const sign = (key: CryptoKey, exp: number) =>
      new SignJWT({ ...claims, exp }).setProtectedHeader({ alg: 'RS256', kid: 'other' }).sign(key);
    const cases: [string, string | undefined][] = [
      ['no token', undefined],
      ['not a JWT', 'garbage'],
      ['signed by another key', await sign(privateKey, claims.exp)],
      ['payload changed after signing', studentToken.replace(/\.[^.]+\./, `.${Buffer.from(JSON.stringify({ ...claims, role: 'Admin' })).toString('base64url')}.`)],
    ];
    for (const [name, token] of cases) {
      const res = await fullLoad(token as string, { cloudOpts: { get: true } });
      assert.equal(res.status, 401, name);
      assert.equal(typeof res.json.error, 'string', name);
      assert.match(res.headers.get('www-authenticate') ?? '', /^Bearer/, name);
    }
    const expiring = await startPlatform({ accessTokenTtlSeconds: 1 });
    try {
      const token = (await signIn(expiring, student(expiring))).access_token;
      await new Promise((r) => setTimeout(r, 2100));
      assert.equal((await api(expiring, token, 'POST', '/api/qm/v14/get/all', {})).status, 401, 'expired');
    } finally {
      await expiring.stop();
    }
  });
});

describe('full load', () => {
  it('answers only the asked lists under result, with the time mark and cloud permissions', async () => {
    const res = await fullLoad(studentToken, { cloudOpts: { get: true, order: '-updated' }, bookOpts: { get: false } });
    assert.equal(res.status, 200);
    const { result } = res.json;
    assert.equal(typeof result.serverMillisec, 'number');
    assert.equal(result.books, undefined);
    assert.deepEqual(result.clouds.map((c: { id: string }) => c.id).sort(), Object.values(DEMO_CLOUD_IDS).sort());
    assert.deepEqual(result.cloudPermissions[DEMO_CLOUD_IDS.english], {
      cloudId: DEMO_CLOUD_IDS.english,
      canEdit: false,
      canAddContent: false,
      canRemoveContent: false,
      canDelete: false,
    });
    assert.equal(typeof result.permissions.canAddCloud, 'boolean');
  });

  it('answers books held only as cloud resources, users of shared clouds, and pages by offset and limit', async () => {
    const { result } = (await fullLoad(studentToken, { bookOpts: { get: true }, userOpts: { get: true, order: '-updated' } })).json;
    assert.ok(result.books.some((b: { id: string }) => b.id === DEMO_BOOK_IDS.toneWav), 'resource-only book is listed');
    // The student and teacher, and the two classmates of the English class.
    assert.equal(result.users.length, 4);
    const page = (await fullLoad(studentToken, { bookOpts: { get: true, order: 'title', offset: 1, limit: 2 } })).json.result.books;
    assert.deepEqual(page.map((b: { title: string }) => b.title), ['Numbered Pages', 'The Lighthouse Keeper']);
  });

  it("lets a teacher load a student's records by e-mail but not a student the teacher's", async () => {
    const s = student(platform);
    const a = annotation(s.id);
    assert.equal((await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a)).status, 200);
    const asTeacher = await fullLoad(teacherToken, { annotationOpts: { get: true }, userEmail: s.email });
    assert.ok(asTeacher.json.result.annotations.some((x: { id: string }) => x.id === a.id));
    const asStudent = await fullLoad(studentToken, { annotationOpts: { get: true }, userEmail: teacher(platform).email });
    assert.equal(asStudent.status, 403);
  });
});

describe('changes and deltas', () => {
  it('shows an added, updated and deleted annotation in the deltas after the time mark', async () => {
    const s = student(platform);
    const mark = (await fullLoad(studentToken, { annotationOpts: { get: true } })).json.result.serverMillisec;
    const a = annotation(s.id);
    const added = await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    assert.deepEqual(added.json, { result: { id: a.id, status: 'created' } });

    const delta = (await api(platform, studentToken, 'GET', `/api/v14/delta/annotations?millisec=${mark}&upToVersion=3&userEmail=`)).json.result;
    assert.deepEqual(delta.annotation.map((x: { id: string }) => x.id), [a.id]);
    assert.equal(delta.annotation[0].author, s.id);
    assert.ok(delta.serverMillisec >= mark);

    const nothing = (await api(platform, studentToken, 'GET', `/api/v14/delta/annotations?millisec=${delta.serverMillisec}`)).json.result;
    assert.deepEqual(nothing.annotation, []);

    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, text: 'a note' });
    assert.equal((await api(platform, studentToken, 'DELETE', `/api/v14/delete/annotation?id=${a.id}`)).status, 200);
    const all = (await api(platform, studentToken, 'GET', `/api/v14/delta/all?millisec=${delta.serverMillisec}&upToVersion=3`)).json.result;
    assert.equal(all.annotations[0].deleted, true);
    assert.equal(all.annotation[0].deleted, true, 'the singular key carries the same list');
    const reload = (await fullLoad(studentToken, { annotationOpts: { get: true } })).json.result.annotations;
    assert.ok(!reload.some((x: { id: string }) => x.id === a.id), 'a full load leaves deleted records out');
  });

  it('accepts an add sent twice, as an outbox replay after a lost answer does', async () => {
    const a = annotation(student(platform).id);
    for (let i = 0; i < 2; i++) assert.equal((await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a)).status, 200);
    assert.equal(platform.store().all('annotations').filter((x) => x.id === a.id).length, 1);
  });

  it('under the held-adds switch, refuses an add of an id it holds, deleted or not, with 409', async () => {
    const a = annotation(student(platform).id);
    const add = () => api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    const switched = await fetch(`${platform.urls.admin}/switches`, { method: 'POST', body: JSON.stringify({ refuseHeldAdds: true }) });
    assert.deepEqual((await switched.json()).switches.refuseHeldAdds, true);
    assert.equal((await add()).status, 200);
    const again = await add();
    assert.equal(again.status, 409);
    assert.equal(typeof again.json.error, 'string');
    await api(platform, studentToken, 'DELETE', `/api/v14/delete/annotation?id=${a.id}`);
    assert.equal((await add()).status, 409, 'a deleted id is not made again');
    assert.equal(platform.store().get('annotations', a.id)!.deleted, true);
    const unknown = await fetch(`${platform.urls.admin}/switches`, { method: 'POST', body: JSON.stringify({ refuseHeldAdds: 'yes' }) });
    assert.equal(unknown.status, 400);
    platform.reset();
    assert.equal((await add()).status, 200);
    assert.equal((await add()).status, 200, 'a reset turns the switch off');
  });

  it('shows a note shared with a class to the teacher, and a private one to nobody else', async () => {
    const s = student(platform);
    const shared = annotation(s.id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    const own = annotation(s.id);
    for (const a of [shared, own]) await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    const seen = (await fullLoad(teacherToken, { annotationOpts: { get: true } })).json.result.annotations.map((x: { id: string }) => x.id);
    assert.ok(seen.includes(shared.id));
    assert.ok(!seen.includes(own.id));
  });

  it('keeps the newest app state for a tags map and ignores an older write', async () => {
    const tags = { webComponent: 'Reader', realm: 'ViewState', bookId: DEMO_BOOK_IDS.demoPdf };
    const write = (state: object, date: string | number) =>
      api(platform, studentToken, 'PUT', `/api/v14/update/app_state?currentDateMs=${Date.now()}`, [{ tags, state, date, version: '3' }]);
    await write({ location: '5' }, '2024-03-01T10:00:00.000Z');
    const stale = await write({ location: '2' }, Date.parse('2024-03-01T09:00:00.000Z'));
    assert.equal(stale.json.result[0].status, 'stale');
    const states = (await fullLoad(studentToken, { appStateOpts: { get: true } })).json.result.appStates;
    assert.deepEqual(states.map((x: { state: object }) => x.state), [{ location: '5' }]);
    const other = (await fullLoad(teacherToken, { appStateOpts: { get: true } })).json.result.appStates;
    assert.deepEqual(other, [], "app states are their user's own");
  });

  it('records read statistics and user activity for the signed-in user', async () => {
    const stats = [4, 5, 6].map((page) => ({ bookID: DEMO_BOOK_IDS.demoPdf, userID: student(platform).id, page, timeOpened: '2024-03-01T10:00:00Z', timeClosed: '2024-03-01T10:00:09Z' }));
    assert.deepEqual((await api(platform, studentToken, 'POST', '/api/v14/add/statistics', stats)).json, { result: { count: 3 } });
    const pages = (await api(platform, studentToken, 'POST', '/api/v14/book_page_statistics', { bookID: DEMO_BOOK_IDS.demoPdf })).json.result;
    assert.deepEqual(pages.map((p: { page: number }) => p.page), [4, 5, 6]);
    const activity = [{ type: 'BookOpen', result: 'Success', date: new Date().toISOString(), data: { bookId: DEMO_BOOK_IDS.demoPdf } }];
    assert.equal((await api(platform, studentToken, 'POST', '/api/v14/user_activity', activity)).status, 200);
    assert.equal(platform.store().all('userActivity')[0].type, 'BookOpen');
  });

  it("answers the user's scope parameters", async () => {
    assert.deepEqual((await api(platform, studentToken, 'GET', '/api/v14/user_scope_params')).json, { result: {} });
    const t = (await api(platform, teacherToken, 'GET', '/api/v14/user_scope_params')).json.result;
    assert.deepEqual(t.U_Publisher_Author.publishers, ['Demo Press']);
  });

  it('lets the maker of a cloud change it, and merges a books list with its resources', async () => {
    const made = await api(platform, studentToken, 'POST', '/api/v14/add/cloud', { name: 'Study group', description: '', members: [], admins: [] });
    const id = made.json.result.id;
    assert.match(id, /^[0-9a-f]{24}$/);
    assert.equal((await api(platform, studentToken, 'PUT', `/api/v14/update/cloud?cloudId=${id}`, { name: 'Study group 2' })).status, 200);
    assert.equal(platform.store().get('clouds', id)!.name, 'Study group 2');
    // The science cloud holds the tone only as a resource; a books list without it revokes it.
    await api(platform, teacherToken, 'PUT', `/api/v14/update/cloud?cloudId=${DEMO_CLOUD_IDS.science}`, { books: [DEMO_BOOK_IDS.numberedPdf] });
    const resources = platform.store().get('clouds', DEMO_CLOUD_IDS.science)!.resources as { type: string }[];
    assert.deepEqual(resources.filter((resource) => resource.type === 'Book'), []);
  });
});

describe('refusals', () => {
  it('refuses with a status and an error text in the body', async () => {
    const s = student(platform);
    const teachers = annotation(teacher(platform).id);
    const unknown = annotation(s.id);
    await api(platform, teacherToken, 'POST', '/api/v14/add/annotation', teachers);
    const cases: [string, string, string, unknown, number][] = [
      ['comment without a subject', 'POST', '/api/v14/add/comment', { id: objectId(), subjectId: '', subjectType: 'Unknown', text: 'hi', version: '2' }, 400],
      ['annotation without an ObjectId', 'POST', '/api/v14/add/annotation', annotation(s.id, { id: 'abc' }), 400],
      ['annotation for another author', 'POST', '/api/v14/add/annotation', annotation(teacher(platform).id), 403],
      ["update of the teacher's annotation", 'PUT', `/api/v14/update/annotation?id=${teachers.id}`, { ...teachers, authorID: s.id }, 403],
      ['update of an unknown annotation', 'PUT', `/api/v14/update/annotation?id=${unknown.id}`, unknown, 404],
      ['student changing a class cloud', 'PUT', `/api/v14/update/cloud?cloudId=${DEMO_CLOUD_IDS.english}`, { name: 'Mine' }, 403],
      ['app state that is not a list', 'PUT', '/api/v14/update/app_state?currentDateMs=1', { tags: {} }, 400],
      ['student reviewing a note', 'POST', `/api/v14/annotations/${teachers.id}/review`, { decision: 'approve', expectedRevision: 0 }, 403],
      ['unknown endpoint', 'GET', '/api/v14/nothing/here', undefined, 404],
    ];
    for (const [name, method, path, body, status] of cases) {
      const res = await api(platform, studentToken, method, path, body);
      assert.equal(res.status, status, name);
      assert.equal(typeof res.json.error, 'string', name);
    }
  });

  it('refuses a review of a note that changed since the teacher saw it with 409', async () => {
    const a = annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, text: 'edited' });
    const review = (expectedRevision: number) =>
      api(platform, teacherToken, 'POST', `/api/v14/annotations/${a.id}/review`, { decision: 'approve', expectedRevision });
    assert.equal((await review(0)).status, 409);
    const ok = await review(1);
    assert.equal(ok.status, 200);
    assert.equal(ok.json.result.moderation.status, 'Approved');
  });
});

describe('sharing and review of notes', () => {
  const stored = (id: string) => platform.store().get('annotations', id)!;
  const seen = async (token: string, id: string) =>
    ((await fullLoad(token, { annotationOpts: { get: true } })).json.result.annotations as { id: string }[]).some((a) => a.id === id);

  it('puts a student note newly shared with a cloud up for review, and again when a note sent back is changed', async () => {
    const a = annotation(student(platform).id, { visibleInClouds: [] });
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    assert.equal(stored(a.id).moderation, undefined);
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, visibleInClouds: [DEMO_CLOUD_IDS.english] });
    assert.deepEqual(stored(a.id).moderation, { status: 'Pending' });
    // A moderation sent by the client is not taken.
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, visibleInClouds: [DEMO_CLOUD_IDS.english], moderation: { status: 'Approved' } });
    assert.deepEqual(stored(a.id).moderation, { status: 'Pending' });
    const rejected = await api(platform, teacherToken, 'POST', `/api/v14/annotations/${a.id}/review`, { decision: 'reject', note: 'Check the spelling', expectedRevision: stored(a.id).revision });
    assert.equal(rejected.status, 200);
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, visibleInClouds: [DEMO_CLOUD_IDS.english], text: 'fixed' });
    assert.deepEqual(stored(a.id).moderation, { status: 'Pending' });
  });

  it('puts an approved note up for review again when its author changes its text, and forgets it out of every cloud', async () => {
    const a = annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    await api(platform, teacherToken, 'POST', `/api/v14/annotations/${a.id}/review`, { decision: 'approve', note: 'Good', expectedRevision: 0 });
    assert.deepEqual(stored(a.id).moderation, { status: 'Approved', note: 'Good' });
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, text: 'changed' });
    assert.deepEqual(stored(a.id).moderation, { status: 'Pending' });
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, text: 'changed', visibleInClouds: [] });
    assert.equal(stored(a.id).moderation, undefined);
  });

  it('reviews nothing a teacher shares in a cloud they run', async () => {
    const a = annotation(teacher(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    await api(platform, teacherToken, 'POST', '/api/v14/add/annotation', a);
    await api(platform, teacherToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, text: 'edited' });
    assert.equal(stored(a.id).moderation, undefined);
  });

  it("hides a note waiting for review from the cloud's other students, and shows it once approved", async () => {
    const noor = platform.seed.accounts.find((account) => account.id === EXTRA_STUDENT_IDS.noor)!;
    const noorToken = (await signIn(platform, noor)).access_token;
    const a = annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    assert.deepEqual([await seen(noorToken, a.id), await seen(teacherToken, a.id), await seen(studentToken, a.id)], [false, true, true]);
    await api(platform, teacherToken, 'POST', `/api/v14/annotations/${a.id}/review`, { decision: 'approve', expectedRevision: 0 });
    assert.equal(await seen(noorToken, a.id), true);
  });

  it('tells those who lose sight of a note in their deltas, and nobody who never saw it', async () => {
    const noor = platform.seed.accounts.find((account) => account.id === EXTRA_STUDENT_IDS.noor)!;
    const noorToken = (await signIn(platform, noor)).access_token;
    const leo = platform.seed.accounts.find((account) => account.id === EXTRA_STUDENT_IDS.leo)!;
    const leoToken = (await signIn(platform, leo)).access_token;
    const a = annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english], text: 'first' });
    const comment = { id: objectId(), subjectId: a.id, subjectType: 'Annotation', text: 'Agreed', version: '2' };
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    await api(platform, teacherToken, 'POST', `/api/v14/annotations/${a.id}/review`, { decision: 'approve', expectedRevision: 0 });
    await api(platform, teacherToken, 'POST', '/api/v14/add/comment', comment);
    // Noor loads the approved note and its comment; Leo loads nothing.
    assert.equal(await seen(noorToken, a.id), true);
    await fullLoad(noorToken, { commentOpts: { get: true } });
    const mark = platform.store().now();
    // A change of text puts the note back up for review: it leaves the other students' view.
    await api(platform, studentToken, 'PUT', `/api/v14/update/annotation?id=${a.id}`, { ...a, text: 'second' });
    const delta = async (token: string) => (await api(platform, token, 'GET', `/api/v14/delta/all?millisec=${mark}&upToVersion=3`)).json.result;
    const noorDelta = await delta(noorToken);
    assert.deepEqual(
      [noorDelta.annotation, noorDelta.comment].map((list: { id: string; deleted: boolean; text?: string }[]) => list.map(({ id, deleted, text }) => ({ id, deleted, text }))),
      [[{ id: a.id, deleted: true, text: undefined }], [{ id: comment.id, deleted: true, text: undefined }]],
    );
    const leoDelta = await delta(leoToken);
    assert.deepEqual([leoDelta.annotation, leoDelta.comment], [[], []]);
    // The teacher still sees both, as they are now; a later delta does not repeat the tombstone.
    const teacherDelta = await delta(teacherToken);
    assert.deepEqual(teacherDelta.annotation.map((n: { text: string; deleted: boolean }) => [n.text, n.deleted]), [['second', false]]);
    assert.deepEqual((await delta(noorToken)).annotation, []);
  });

  it('shows a comment to whoever may see its note', async () => {
    const comments = async (token: string) =>
      ((await fullLoad(token, { commentOpts: { get: true } })).json.result.comments as { id: string }[]).map((c) => c.id);
    const shared = annotation(student(platform).id, { visibleToCloudAdmins: [DEMO_CLOUD_IDS.english] });
    const secret = annotation(student(platform).id);
    const comment = (subjectId: string) => ({ id: objectId(), subjectId, subjectType: 'Annotation', text: 'Why?', version: '2' });
    const onShared = comment(shared.id);
    const onSecret = comment(secret.id);
    for (const a of [shared, secret]) await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    for (const c of [onShared, onSecret]) await api(platform, studentToken, 'POST', '/api/v14/add/comment', c);
    const teacherSees = await comments(teacherToken);
    assert.deepEqual([teacherSees.includes(onShared.id), teacherSees.includes(onSecret.id)], [true, false]);
  });

  it('lists the notes waiting for a teacher, longest waiting first, and approves all but those decided since', async () => {
    const notes = [0, 1, 2].map(() => annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english] }));
    for (const a of notes) await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    const list = async (token: string) => ((await api(platform, token, 'GET', '/api/v14/annotations/review')).json.result as { id: string }[]).map((n) => n.id);
    assert.deepEqual(await list(teacherToken), notes.map((a) => a.id));
    assert.deepEqual(await list(studentToken), []);
    await api(platform, teacherToken, 'POST', `/api/v14/annotations/${notes[0].id}/review`, { decision: 'reject', note: 'Why?', expectedRevision: 0 });
    const all = await api(platform, teacherToken, 'POST', '/api/v14/annotations/review-all', {
      ids: notes.map((a) => a.id),
      expectedRevisions: Object.fromEntries(notes.map((a) => [a.id, 0])),
      decision: 'approve',
    });
    assert.deepEqual(all.json.result, { approved: 2, skipped: 1 });
    assert.deepEqual(stored(notes[0].id).moderation, { status: 'Rejected', note: 'Why?' });
    assert.equal((await api(platform, studentToken, 'POST', '/api/v14/annotations/review-all', { ids: [notes[0].id], decision: 'approve' })).status, 403);
  });

  it("shows a note shown to a cloud's teachers to its teachers", async () => {
    const a = annotation(student(platform).id, { visibleInClouds: [], visibleToCloudAdmins: [DEMO_CLOUD_IDS.english] });
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    assert.equal(await seen(teacherToken, a.id), true);
  });

  it('lets a teacher of a cloud a note is shared in remove it, and no one else', async () => {
    const shared = annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    const teachersOnly = annotation(student(platform).id, { visibleInClouds: [], visibleToCloudAdmins: [DEMO_CLOUD_IDS.english] });
    for (const a of [shared, teachersOnly]) await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    assert.equal((await api(platform, teacherToken, 'DELETE', `/api/v14/delete/annotation?id=${teachersOnly.id}`)).status, 403);
    assert.equal((await api(platform, teacherToken, 'DELETE', `/api/v14/delete/annotation?id=${shared.id}`)).status, 200);
    assert.equal(stored(shared.id).deleted, true);
  });

  it("lets a teacher change a student's note shown to them, which stays the student's and shared as it was", async () => {
    const s = student(platform);
    const shared = annotation(s.id, { visibleInClouds: [DEMO_CLOUD_IDS.english] });
    const own = annotation(s.id, { visibleInClouds: [] });
    for (const a of [shared, own]) await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    const moved = { ...shared, text: 'moved by the teacher', author: teacher(platform).id, visibleInClouds: [] };
    const res = await api(platform, teacherToken, 'PUT', `/api/v14/update/annotation?id=${shared.id}`, moved);
    assert.equal(res.status, 200);
    assert.equal(stored(shared.id).text, 'moved by the teacher');
    assert.equal(stored(shared.id).author, s.id);
    assert.deepEqual(stored(shared.id).visibleInClouds, [DEMO_CLOUD_IDS.english]);
    // A note the student kept to themselves is not the teacher's to change.
    assert.equal((await api(platform, teacherToken, 'PUT', `/api/v14/update/annotation?id=${own.id}`, { ...own, text: 'x' })).status, 403);
    assert.equal(stored(own.id).text, own.text);
  });

  it('refuses a review by a teacher who does not run every cloud the note is shared in', async () => {
    const other = (await api(platform, studentToken, 'POST', '/api/v14/add/cloud', { name: 'Own group' })).json.result.id as string;
    const a = annotation(student(platform).id, { visibleInClouds: [DEMO_CLOUD_IDS.english, other] });
    await api(platform, studentToken, 'POST', '/api/v14/add/annotation', a);
    const review = await api(platform, teacherToken, 'POST', `/api/v14/annotations/${a.id}/review`, { decision: 'approve', expectedRevision: 0 });
    assert.equal(review.status, 403);
  });
});

describe('dictionary', () => {
  it('streams a definition as plain text in pieces, and logs the query', async () => {
    const url = `${platform.urls.api}/api/v14/dictionary?${new URLSearchParams({ text: 'harbour' })}`;
    const response = await fetch(url, { headers: { Authorization: `Bearer ${studentToken}` } });
    assert.equal(response.status, 200);
    assert.match(response.headers.get('content-type') ?? '', /^text\/plain/);
    const pieces: { text: string; at: number }[] = [];
    const decoder = new TextDecoder();
    const reader = response.body!.getReader();
    for (let read = await reader.read(); !read.done; read = await reader.read()) {
      pieces.push({ text: decoder.decode(read.value, { stream: true }), at: Date.now() });
    }
    assert.ok(pieces.length >= 2, 'more than one piece');
    assert.ok(pieces.at(-1)!.at - pieces[0].at >= DICTIONARY_CHUNK_DELAY_MS, 'the pieces are spread out in time');
    assert.equal(pieces.map((p) => p.text).join(''), dictionaryText('harbour'));
    assert.deepEqual(platform.log.requests({ path: '/api/v14/dictionary' }).map((r) => r.query), [{ text: 'harbour' }]);
  });

  it('needs a token and a query', async () => {
    const url = `${platform.urls.api}/api/v14/dictionary`;
    assert.equal((await fetch(`${url}?text=keeper`)).status, 401);
    assert.equal((await fetch(url, { headers: { Authorization: `Bearer ${studentToken}` } })).status, 400);
    assert.equal((await fetch(`${url}?text=keeper`, { method: 'POST', headers: { Authorization: `Bearer ${studentToken}` } })).status, 405);
  });
});

describe('seed presets', () => {
  it('"epub-books" adds the EPUB test books to Year 9 English; a plain reset takes them away', async () => {
    const englishBooks = async () => {
      const { result } = (await fullLoad(studentToken, { cloudOpts: { get: true }, bookOpts: { get: true } })).json;
      const english = result.clouds.find((c: { id: string }) => c.id === DEMO_CLOUD_IDS.english);
      return { cloud: english.books as string[], books: result.books as { id: string; options?: { epubPages?: string } }[] };
    };
    platform.reset('epub-books');
    const withPreset = await englishBooks();
    for (const id of Object.values(EPUB_BOOK_IDS)) assert.ok(withPreset.cloud.includes(id), id);
    const paged = withPreset.books.find((b) => b.id === EPUB_BOOK_IDS.paged)!;
    assert.deepEqual(JSON.parse(paged.options!.epubPages!), LONG_BOOK_PAGES);
    assert.equal(withPreset.books.find((b) => b.id === EPUB_BOOK_IDS.long)!.options?.epubPages, undefined);

    const admin = await fetch(`${platform.urls.admin}/reset`, { method: 'POST', body: JSON.stringify({ preset: 'nonsense' }) });
    assert.equal(admin.status, 400);
    platform.reset();
    assert.deepEqual((await englishBooks()).cloud, [DEMO_BOOK_IDS.demoEpub, DEMO_BOOK_IDS.demoPdf]);
  });

  it('"notes" adds a teacher of the Reading Club only, a cloud a student runs, and a note waiting in two clouds', async () => {
    platform.reset('notes');
    const rosa = platform.store().accounts.find((account) => account.id === NOTES_TEACHER_ID)!;
    assert.ok(rosa, 'the preset seeds its teacher');
    const rosaToken = (await signIn(platform, rosa)).access_token;
    const { result } = (await fullLoad(rosaToken, { cloudOpts: { get: true }, annotationOpts: { get: true } })).json;
    assert.deepEqual(result.clouds.map((c: { id: string }) => c.id), [DEMO_CLOUD_IDS.readingClub]);
    // She sees the note waiting in her cloud, but may not decide it alone: it waits in English too.
    assert.ok(result.annotations.some((a: { id: string }) => a.id === TWO_CLOUD_NOTE_ID));
    const review = await api(platform, rosaToken, 'POST', `/api/v14/annotations/${TWO_CLOUD_NOTE_ID}/review`, { decision: 'approve', expectedRevision: 1 });
    assert.equal(review.status, 403);
    const samClouds = (await fullLoad(studentToken, { cloudOpts: { get: true } })).json.result;
    assert.equal(samClouds.cloudPermissions[STUDENT_CLOUD_ID] !== undefined, true);
    assert.deepEqual(samClouds.clouds.find((c: { id: string }) => c.id === STUDENT_CLOUD_ID).admins, [student(platform).id]);
    platform.reset();
    assert.equal(platform.store().get('annotations', TWO_CLOUD_NOTE_ID), undefined);
  });

  it('"drawing" gives each user a reading state of version "3" for the demo PDF, which the reader’s own writes replace', async () => {
    platform.reset('drawing');
    const states = async (token: string) => (await fullLoad(token, { appStateOpts: { get: true } })).json.result.appStates as { tags: object; version: string; state: object }[];
    const tags = { webComponent: 'Reader', realm: 'ViewState', bookId: DEMO_BOOK_IDS.demoPdf };
    for (const token of [studentToken, teacherToken]) assert.deepEqual((await states(token)).map((s) => [s.tags, s.version]), [[tags, '3']]);
    await api(platform, studentToken, 'PUT', `/api/v14/update/app_state?currentDateMs=${Date.now()}`, [{ tags, state: { location: '4' }, date: new Date().toISOString(), version: '3' }]);
    assert.deepEqual((await states(studentToken)).map((s) => s.state), [{ location: '4' }]);
    // The reader's place saves name no version: the state is replaced, the version kept.
    await api(platform, studentToken, 'PUT', `/api/v14/update/app_state?currentDateMs=${Date.now()}`, [{ tags, state: { location: '6' }, date: Date.now() }]);
    assert.deepEqual((await states(studentToken)).map((s) => [s.state, s.version]), [[{ location: '6' }, '3']]);
    platform.reset();
    assert.deepEqual(await states(studentToken), []);
  });
});
