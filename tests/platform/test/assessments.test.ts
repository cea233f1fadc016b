import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startPlatform, type Platform } from '../src/platform.ts';
import { DEMO_ASSESSMENT_IDS, DEMO_GROUP_ID, EXTRA_STUDENT_IDS, FORM_ATTEMPT_IDS, OFFLINE_UPLOAD_IDS } from '../src/seed/demo-school.ts';
import { api, signIn, student, teacher } from './helpers.ts';

let platform: Platform;
let studentToken: string;
let teacherToken: string;
let samId: string;

before(async () => {
  platform = await startPlatform();
  studentToken = (await signIn(platform, student(platform))).access_token;
  teacherToken = (await signIn(platform, teacher(platform))).access_token;
  samId = student(platform).id;
});
after(() => platform.stop());
beforeEach(() => platform.reset());

const { safety, hygiene, knives, storage, removed } = DEMO_ASSESSMENT_IDS;
type Attempt = Record<string, any>;

const search = (token: string, query: Record<string, string>) =>
  api(platform, token, 'GET', `/api/ab/wc/attempt/search?${new URLSearchParams(query)}`);

const membersQuery = (offset: number, limit = 200) => ({
  collection: 'assessments',
  limit,
  offset,
  order: 'id',
  root: {
    joinMethod: 'and',
    children: [
      { key: 'deleted', valueType: 'Boolean', op: 'Equals', value: false },
      { key: 'assessmentGroupId', valueType: 'ObjectId', op: 'Equals', value: DEMO_GROUP_ID },
      { key: 'lifecycleStatus', valueType: 'String', op: 'Equals', value: 'published' },
    ],
  },
});

describe('assessments and groups', () => {
  it('answers an assessment under result, its group summary only when expanded, and 404 for deleted or unknown ids', async () => {
    const plain = await api(platform, studentToken, 'GET', `/api/ab/wc/assessment/${safety}`);
    assert.equal(plain.status, 200);
    assert.equal(plain.json.result.name, 'Workplace Safety Basics');
    assert.ok(Array.isArray(plain.json.result.content) && plain.json.result.content.length > 0);
    assert.equal(plain.json.result.assessmentGroup, undefined);

    const expanded = await api(platform, studentToken, 'GET', `/api/ab/wc/assessment/${storage}?expand=assessmentGroup`);
    assert.deepEqual(expanded.json.result.assessmentGroup, {
      id: DEMO_GROUP_ID,
      name: 'Kitchen Operations',
      code: 'KO',
      unitName: 'Use hygienic practices for food safety',
      unitCode: 'SITXFSA005',
    });

    for (const id of [removed, '65a0000000000000000000ff', encodeURIComponent('a/b?c')]) {
      const res = await api(platform, studentToken, 'GET', `/api/ab/wc/assessment/${id}`);
      assert.equal(res.status, 404, id);
      assert.equal(typeof res.json.error, 'string');
    }
    // An encoded id reaches the service whole, decoded once.
    const odd = await api(platform, studentToken, 'GET', `/api/ab/wc/assessment/${encodeURIComponent('a/b?c')}`);
    assert.match(odd.json.error, /assessment a\/b\?c not found/);
  });

  it('finds the published members of a group page by page, and refuses a search of another collection', async () => {
    const group = await api(platform, studentToken, 'GET', `/api/qm/v14/assessment_group/${DEMO_GROUP_ID}`);
    assert.equal(group.json.result.name, 'Kitchen Operations');

    const first = await api(platform, studentToken, 'POST', '/api/qm/v14/search/advanced/assessment', membersQuery(0, 2));
    assert.equal(first.status, 200);
    assert.equal(first.json.result.moreAvailable, true);
    assert.equal(first.json.result.nextOffset, 2);
    const second = await api(platform, studentToken, 'POST', '/api/qm/v14/search/advanced/assessment', membersQuery(2, 2));
    assert.equal(second.json.result.moreAvailable, false);
    assert.equal(second.json.result.nextOffset, undefined);
    const ids: string[] = [...first.json.result.items, ...second.json.result.items].map((a: Attempt) => a.id);
    // Ordered by id; the draft and the deleted member ('…f5', '…f6') are left out by the filter.
    assert.deepEqual(ids, [hygiene, knives, storage]);

    const wrong = await api(platform, studentToken, 'POST', '/api/qm/v14/search/advanced/assessment', { ...membersQuery(0), collection: 'users' });
    assert.equal(wrong.status, 400);
  });
});

describe('attempts', () => {
  it("lets a student find only their own attempts and a trainer anybody's; attempt/all ignores its query", async () => {
    const own = await search(studentToken, { assessmentId: safety });
    assert.equal(own.json.result.length, 5);
    assert.ok(own.json.result.every((a: Attempt) => a.studentUserId === samId && a.assessmentId === safety));
    // The copies the server makes when an attempt is created.
    assert.ok(Array.isArray(own.json.result[0].content) && own.json.result[0].allowedAttempts === 5);

    assert.equal((await search(studentToken, { assessmentId: safety, userId: EXTRA_STUDENT_IDS.noor })).status, 403);
    const noor = await search(teacherToken, { assessmentId: safety, userId: EXTRA_STUDENT_IDS.noor });
    assert.deepEqual(noor.json.result.map((a: Attempt) => a.submitted), [true]);
    assert.equal((await search(teacherToken, { assessmentId: safety })).json.result.length, 7);

    const all = await api(platform, teacherToken, 'GET', `/api/ab/wc/attempt/all?assessmentId=${safety}&userId=${samId}`);
    // Every seeded attempt, the question-types sampler's two and the report review's three among them.
    assert.equal(all.json.result.length, 22);
  });

  it('reads one attempt for its owner or a trainer, 403 for another student and 404 for an unknown id', async () => {
    const noorAttempt = (await search(teacherToken, { assessmentId: safety, userId: EXTRA_STUDENT_IDS.noor })).json.result[0];
    assert.equal((await api(platform, teacherToken, 'GET', `/api/ab/wc/attempt/${noorAttempt.id}`)).json.result.id, noorAttempt.id);
    assert.equal((await api(platform, studentToken, 'GET', `/api/ab/wc/attempt/${noorAttempt.id}`)).status, 403);
    assert.equal((await api(platform, studentToken, 'GET', `/api/ab/wc/attempt/${encodeURIComponent('x/y')}`)).status, 404);
  });

  it('creates attempts from a list, owned by the named student, and refuses a blank or foreign owner', async () => {
    const created = await api(platform, studentToken, 'POST', '/api/ab/wc/attempt', [
      { entity: 'Attempt', assessmentId: knives, userId: samId, studentUserId: samId, answers: [], submitted: false },
    ]);
    assert.equal(created.status, 200);
    const [attempt] = created.json.result;
    assert.match(attempt.id, /^[0-9a-f]{24}$/);
    assert.equal(attempt.userId, samId);
    assert.equal(attempt.studentUserId, samId);
    assert.equal(typeof attempt.created, 'number');
    assert.equal(attempt.content.length, 2);

    const cases: [string, string, unknown, number][] = [
      ['blank owner', studentToken, [{ assessmentId: knives, userId: '  ' }], 400],
      ['another student', studentToken, [{ assessmentId: knives, userId: EXTRA_STUDENT_IDS.leo }], 403],
      ['mismatched owners', teacherToken, [{ assessmentId: knives, userId: samId, studentUserId: EXTRA_STUDENT_IDS.leo }], 400],
      ['unknown assessment', teacherToken, [{ assessmentId: removed, userId: samId }], 404],
      ['not a list', teacherToken, { assessmentId: knives, userId: samId }, 400],
    ];
    for (const [name, token, body, status] of cases) {
      assert.equal((await api(platform, token, 'POST', '/api/ab/wc/attempt', body)).status, status, name);
    }
    // A trainer may start one for a student.
    const forLeo = await api(platform, teacherToken, 'POST', '/api/ab/wc/attempt', [{ assessmentId: knives, userId: EXTRA_STUDENT_IDS.leo }]);
    assert.equal(forLeo.json.result[0].studentUserId, EXTRA_STUDENT_IDS.leo);
  });

  it('lets a student change only a draft of their own, naming themselves, and none of the trainer fields', async () => {
    const own = (await search(studentToken, { assessmentId: safety })).json.result as Attempt[];
    const draftAttempt = own.find((a) => !a.submitted)!;
    const submitted = own.find((a) => a.submitted)!;
    const noorAttempt = (await search(teacherToken, { assessmentId: safety, userId: EXTRA_STUDENT_IDS.noor })).json.result[0];
    const patch = (token: string, id: string, body: unknown) => api(platform, token, 'PATCH', `/api/ab/wc/attempt/${id}`, body);

    const saved = await patch(studentToken, draftAttempt.id, {
      entity: 'Attempt',
      id: draftAttempt.id,
      studentUserId: samId,
      answers: [{ contentId: 's-q1', answer: 'Wet floors and hot oil' }],
      finalGrade: 99,
    });
    assert.equal(saved.status, 200);
    assert.equal(saved.json.result.answers[0].answer, 'Wet floors and hot oil');
    assert.equal(saved.json.result.finalGrade, undefined, 'a computed field is never taken from a PATCH');

    const cases: [string, string, string, Record<string, unknown>, number][] = [
      ['no owner named', studentToken, draftAttempt.id, { answers: [] }, 400],
      ['another owner named', teacherToken, draftAttempt.id, { studentUserId: EXTRA_STUDENT_IDS.leo, notes: 'x' }, 403],
      ['a submitted attempt', studentToken, submitted.id, { studentUserId: samId, answers: [] }, 403],
      ["another student's attempt", studentToken, noorAttempt.id, { studentUserId: EXTRA_STUDENT_IDS.noor, answers: [] }, 403],
      ['a trainer field', studentToken, draftAttempt.id, { studentUserId: samId, isMarkingComplete: true }, 403],
      ['an unknown attempt', teacherToken, '65a0000000000000000002ff', { studentUserId: samId }, 404],
    ];
    for (const [name, token, id, body, status] of cases) assert.equal((await patch(token, id, body)).status, status, name);
  });

  it('computes the grade when marking completes, with or without the action, and answers 204 when asked for no content', async () => {
    const noorAttempt = (await search(teacherToken, { assessmentId: safety, userId: EXTRA_STUDENT_IDS.noor })).json.result[0] as Attempt;
    // Marks per question of the safety check: five questions worth 1 and one criterion question
    // worth 3 (criteria of 1 and 2); every contribution is 1.
    const answers = [
      { contentId: 's-q1', marks: 1 },
      { contentId: 's-q2', marks: 0 },
      { contentId: 's-q3a', marks: 1 },
      { contentId: 's-q3b', marks: 1 },
      { contentId: 's-q4', marks: 0.5 },
      { contentId: 's-q5', criterionResults: [{ criterionId: 'crit-gloves', marks: 1 }, { criterionId: 'crit-lift', marks: 2 }] },
    ];
    const expected = { finalGrade: 4.5, maxMarks: 6, passMark: Math.round((5 + 2 / 3) * 1e6) / 1e6 };
    for (const action of ['graded', undefined]) {
      platform.reset();
      const res = await api(platform, teacherToken, 'PATCH', `/api/ab/wc/attempt/${noorAttempt.id}`, {
        entity: 'Attempt',
        id: noorAttempt.id,
        studentUserId: EXTRA_STUDENT_IDS.noor,
        answers,
        isMarkingComplete: true,
        ...(action ? { action } : {}),
      });
      const { finalGrade, maxMarks, passMark } = res.json.result;
      assert.deepEqual({ finalGrade, maxMarks, passMark }, expected, `action ${action}`);
    }

    // An assessment's own pass mark wins over the derived one; seeded grades follow the same rule.
    const storageAttempts = (await search(studentToken, { assessmentId: storage })).json.result as Attempt[];
    assert.deepEqual(
      storageAttempts.map(({ finalGrade, maxMarks, passMark }) => ({ finalGrade, maxMarks, passMark })),
      [{ finalGrade: 2, maxMarks: 2, passMark: 2 }],
    );

    const minimal = await fetch(`${platform.urls.api}/api/ab/wc/attempt/${noorAttempt.id}`, {
      method: 'PATCH',
      headers: { authorization: `Bearer ${teacherToken}`, 'content-type': 'application/json', prefer: 'return=minimal' },
      body: JSON.stringify({ studentUserId: EXTRA_STUDENT_IDS.noor, canRetry: true }),
    });
    assert.equal(minimal.status, 204);
    assert.equal(await minimal.text(), '');
    assert.equal((await api(platform, teacherToken, 'GET', `/api/ab/wc/attempt/${noorAttempt.id}`)).json.result.canRetry, true);
  });
});

describe('answer-file upload', () => {
  const upload = (query: Record<string, string>, form?: FormData) =>
    fetch(`${platform.urls.api}/api/v14/vet_upload/upload?${new URLSearchParams(query)}`, {
      method: 'POST',
      headers: { authorization: `Bearer ${studentToken}` },
      body: form,
    });

  it('stores a multipart file and answers its record, whose address on the API host serves the bytes without a token', async () => {
    const form = new FormData();
    form.append('file', new Blob(['first aid kit'], { type: 'text/plain' }), 'kit list.txt');
    const res = await upload({ fileName: 'kit list.txt', fileExt: 'txt', mimeType: 'text/plain' }, form);
    assert.equal(res.status, 200);
    const { result: doc } = (await res.json()) as { result: Record<string, any> };
    assert.match(doc.id, /^[0-9a-f]{24}$/);
    assert.equal(doc.fileSize, 13);
    assert.equal(doc.origFileName, 'kit list.txt');
    assert.equal(doc.origFileExt, 'txt');
    assert.equal(doc.userId, samId);
    assert.ok(doc.presignedURL.startsWith(`${platform.urls.api}/files/`));
    const file = await fetch(doc.presignedURL);
    assert.equal(file.headers.get('content-type'), 'text/plain');
    assert.equal(await file.text(), 'first aid kit');
  });

  it('refuses an upload without its query values or without the file part', async () => {
    const form = new FormData();
    form.append('other', 'x');
    assert.equal((await upload({ fileName: 'a.txt', fileExt: 'txt' }, form)).status, 400);
    assert.equal((await upload({ fileName: 'a.txt', fileExt: 'txt', mimeType: 'text/plain' }, form)).status, 400);
  });
});

describe('the answering form', () => {
  const { handlingDraft } = FORM_ATTEMPT_IDS;
  const patch = (body: Record<string, unknown>) => api(platform, studentToken, 'PATCH', `/api/ab/wc/attempt/${handlingDraft}`, { entity: 'Attempt', id: handlingDraft, studentUserId: samId, ...body });
  const held = () => platform.store().get('attempts', handlingDraft)!;

  it('applies a change whole or not at all', async () => {
    const before = structuredClone(held());
    const refused: [string, Record<string, unknown>][] = [
      ['an answer without its element', { answers: [{ contentId: 'h-text', answer: 'x' }, { answer: 'no element' }], submitted: false }],
      ['answers that are no list', { answers: { contentId: 'h-text' } }],
      ['a hand-in flag that is not a boolean', { answers: [{ contentId: 'h-text', answer: 'x' }], submitted: 'yes' }],
    ];
    for (const [name, body] of refused) {
      assert.equal((await patch(body)).status, 400, name);
      assert.deepEqual(held(), before, `${name} changed nothing`);
    }
  });

  it('logs the JSON body of assessment requests and when each answer left, never the token', async () => {
    platform.log.clear();
    await patch({ answers: [{ contentId: 'h-text', answer: '5 to 60 °C' }] });
    const [entry] = platform.log.requests({ method: 'PATCH', path: `/api/ab/wc/attempt/${handlingDraft}` });
    assert.deepEqual((entry.body as Attempt).answers, [{ contentId: 'h-text', answer: '5 to 60 °C' }]);
    assert.ok(Date.parse(entry.answeredAt!) >= Date.parse(entry.time));
    assert.equal(entry.headers.authorization, 'Bearer <redacted>');
    assert.ok(!JSON.stringify(entry).includes(studentToken));
  });

  it("resolves each answer's files and the paper alternative's, and writes a trainer's note between saves", async () => {
    const form = new FormData();
    form.append('file', new Blob(['photo'], { type: 'image/png' }), 'bench.png');
    const doc = (await (await fetch(`${platform.urls.api}/api/v14/vet_upload/upload?fileName=bench.png&fileExt=png&mimeType=image%2Fpng`, { method: 'POST', headers: { authorization: `Bearer ${studentToken}` }, body: form })).json()) as { result: Attempt };
    assert.ok(doc.result.presignedURLExpiryTS < 1e11, 'the expiry is in seconds');
    await patch({ answers: [{ contentId: 'h-file', answer: [doc.result.id], uploadIds: [doc.result.id], uploadDocs: [{ id: 'made-up' }] }] });
    platform.writeAnswerNotes(handlingDraft, 'h-file', '<p>Nice and tidy.</p>');

    const read = (await api(platform, studentToken, 'GET', `/api/ab/wc/attempt/${handlingDraft}`)).json.result as Attempt;
    const answer = read.answers.find((a: Attempt) => a.contentId === 'h-file');
    assert.deepEqual(answer.uploadDocs.map((d: Attempt) => d.id), [doc.result.id], 'the documents are the server’s, never the client’s');
    assert.equal(answer.notes, '<p>Nice and tidy.</p>');
    const ids = read.uploadDocs.map((d: Attempt) => d.id);
    for (const id of [doc.result.id, ...Object.values(OFFLINE_UPLOAD_IDS)]) assert.ok(ids.includes(id), id);
  });
});
