// The attempt client against the local platform: real answers, and the platform's fault rules for
// the answers a gateway or a failing service gives.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { FaultAction } from '@quillmere/test-platform/in-process';
import { shellLikeSend, startSignedInPlatform, type SignedInPlatform } from '../../testing/platform';
import { createAttemptClient, fileExt, getAttemptStudentUserId, requireStudentUserId } from './attemptClient';

const SAFETY = '65a0000000000000000000f1';
const SAM = '65a0000000000000000000a1';
const NOOR = '65a0000000000000000000a2';

let env: SignedInPlatform;
let client: ReturnType<typeof createAttemptClient>;
let shellClient: ReturnType<typeof createAttemptClient>;

beforeAll(async () => {
  env = await startSignedInPlatform();
  client = createAttemptClient({ apiOrigin: env.platform.urls.api, send: (url, init) => fetch(url, init) });
  shellClient = createAttemptClient({ apiOrigin: env.platform.urls.api, send: shellLikeSend });
}, 60_000);
afterAll(() => env?.platform.stop());
beforeEach(() => env.platform.reset());

const fault = (path: string, action: FaultAction, method?: string) =>
  env.platform.faults.add({ server: 'api', path, action, times: 1, ...(method ? { method } : {}) });

const failure = (promise: Promise<unknown>) => promise.then(
  () => 'no failure',
  (error: Error) => error.message,
);

describe('reading answers', () => {
  const search = '/api/ab/wc/attempt/search';
  it.each<[string, FaultAction, 'plain' | 'shell', string]>([
    ['a gateway page with its status text', { kind: 'status', status: 502, body: '<html><body>Bad gateway</body></html>' }, 'plain', 'Attempt API request failed (502): Bad Gateway'],
    ['a gateway page rebuilt from the wrapper’s error', { kind: 'status', status: 502, body: '<html><body>Bad gateway</body></html>' }, 'shell', 'Attempt API request failed (502): unexpected response'],
    ['an HTML page with status 200', { kind: 'html' }, 'plain', 'Attempt API request failed (200): OK'],
    ['a service error inside the result', { kind: 'error200', error: 'x', inResult: true }, 'plain', 'Attempt API request failed (200): x'],
    ['a service error beside it', { kind: 'error200', error: 'y' }, 'shell', 'Attempt API request failed (200): y'],
    ['the error description first', { kind: 'status', status: 400, body: { error: 'invalid_request', error_description: 'Unknown assessment' } }, 'shell', 'Attempt API request failed (400): Unknown assessment'],
    ['a detail that is not text', { kind: 'status', status: 500, body: { error: { code: 7 } } }, 'plain', 'Attempt API request failed (500): {"code":7}'],
    ['an empty refusal rebuilt from the wrapper’s error', { kind: 'status', status: 503, body: '' }, 'shell', 'Attempt API request failed (503): unexpected response'],
  ])('%s', async (_name, action, road, expected) => {
    fault(search, action);
    const used = road === 'shell' ? shellClient : client;
    expect(await failure(used.searchAttempts(env.tokens.student, SAFETY))).toBe(expected);
  });

  it("passes the service's refusal on through either road", async () => {
    const noorAttempt = (await client.searchAttempts(env.tokens.teacher, SAFETY, NOOR))[0];
    for (const used of [client, shellClient]) {
      expect(await failure(used.getAttempt(env.tokens.student, noorAttempt.id))).toBe(
        `Attempt API request failed (403): attempt ${noorAttempt.id} belongs to another student`,
      );
    }
  });

  it('reads an empty body as no result: an empty list of attempts', async () => {
    fault('/api/ab/wc/attempt/search', { kind: 'status', status: 200, body: '' });
    expect(await client.searchAttempts(env.tokens.student, SAFETY)).toEqual([]);
  });

  it('sends only the assessment without a student, and encodes every path and query value', async () => {
    env.platform.log.clear();
    const own = await client.searchAttempts(env.tokens.student, SAFETY);
    expect(own).toHaveLength(5);
    await client.searchAttempts(env.tokens.teacher, 'x&userId=y', 'a b');
    await failure(client.getAttempt(env.tokens.student, 'a/b?c'));
    await failure(client.getAssessment(env.tokens.student, '../assessment'));
    const seen = env.platform.log.requests({ server: 'api' }).map(({ method, path, query }) => ({ method, path, query }));
    expect(seen).toEqual([
      { method: 'GET', path: '/api/ab/wc/attempt/search', query: { assessmentId: SAFETY } },
      { method: 'GET', path: '/api/ab/wc/attempt/search', query: { assessmentId: 'x&userId=y', userId: 'a b' } },
      { method: 'GET', path: '/api/ab/wc/attempt/a%2Fb%3Fc', query: {} },
      { method: 'GET', path: '/api/ab/wc/assessment/..%2Fassessment', query: {} },
    ]);
    expect(await failure(client.getAttempt(env.tokens.student, 'a/b?c'))).toMatch(/\(404\): attempt a\/b\?c not found$/);
  });

  it('refuses a call without a token before sending anything', async () => {
    env.platform.log.clear();
    expect(await failure(client.searchAttempts(undefined, SAFETY))).toBe('Not authenticated');
    expect(await failure(client.uploadAssessmentFile('', new File(['x'], 'a.txt')))).toBe('Not authenticated');
    expect(env.platform.log.requests({ server: 'api' })).toEqual([]);
  });
});

describe('creating and changing attempts', () => {
  it('creates an attempt owned by the student, and refuses a blank owner without a request', async () => {
    const created = await client.createAttempt(env.tokens.student, SAFETY, SAM, [], false);
    expect(created).toMatchObject({ assessmentId: SAFETY, userId: SAM, studentUserId: SAM, submitted: false });
    expect(await failure(client.createAttempt(env.tokens.student, SAFETY, ' ', [], false))).toBe(
      'Student user ID is required to save an attempt.',
    );
  });

  it("saves without uploadDocs but keeps the answers' file ids, and a 204 gives nothing", async () => {
    const draft = (await client.searchAttempts(env.tokens.student, SAFETY)).find((a) => !a.submitted)!;
    const doc = { id: 'u1', fileSize: 3, presignedURL: 'http://files.invalid/u1' };
    const saved = await client.updateAttempt(env.tokens.student, draft.id, SAM, {
      uploadDocs: [doc] as never,
      answers: [{ contentId: 's-q1', answer: 'photo', uploadIds: ['u1'], uploadDocs: [doc] as never, isAutofilled: false }],
    });
    expect(saved?.answers).toEqual([{ contentId: 's-q1', answer: 'photo', uploadIds: ['u1'], isAutofilled: false }]);

    fault(`/api/ab/wc/attempt/${draft.id}`, { kind: 'status', status: 204 }, 'PATCH');
    expect(await shellClient.updateAttempt(env.tokens.student, draft.id, SAM, { submitted: false })).toBeUndefined();
  });

  it.each<[string, FaultAction | undefined, string]>([
    ["the service's refusal", undefined, 'Failed to update attempt (403): A submitted attempt can no longer be changed'],
    ['an HTML page with status 200', { kind: 'html' }, 'Invalid attempt update response'],
    ['a service error inside the result', { kind: 'error200', error: 'locked', inResult: true }, 'Failed to update attempt (200): locked'],
    ['a gateway page', { kind: 'status', status: 502, body: 'Bad gateway' }, 'Failed to update attempt (502): Bad gateway'],
    ['an empty refusal', { kind: 'status', status: 500, body: '' }, 'Failed to update attempt (500)'],
  ])('an update fails with %s', async (_name, action, expected) => {
    const submitted = (await client.searchAttempts(env.tokens.student, SAFETY)).find((a) => a.submitted)!;
    if (action) fault(`/api/ab/wc/attempt/${submitted.id}`, action, 'PATCH');
    expect(await failure(shellClient.updateAttempt(env.tokens.student, submitted.id, SAM, { answers: [] }, 'submitted'))).toBe(expected);
  });

  it('patches with the owner and answers the updated attempt', async () => {
    const noorAttempt = (await client.searchAttempts(env.tokens.teacher, SAFETY, NOOR))[0];
    const patched = await shellClient.patchAttempt(env.tokens.teacher, noorAttempt.id, NOOR, { submitted: false });
    expect(patched).toMatchObject({ id: noorAttempt.id, submitted: false, studentUserId: NOOR });
  });
});

describe('uploading answer files', () => {
  const file = (name: string) => new File(['first aid'], name, { type: 'text/plain' });

  it('sends the name, extension and type, and answers the stored file', async () => {
    env.platform.log.clear();
    const doc = await client.uploadAssessmentFile(env.tokens.student, file('kit list.v2.txt'));
    expect(doc).toMatchObject({ origFileName: 'kit list.v2.txt', origFileExt: 'txt', fileSize: 9, userId: SAM });
    await client.uploadAssessmentFile(env.tokens.student, file('notes'));
    const queries = env.platform.log.requests({ server: 'api', path: '/api/v14/vet_upload/upload' }).map((r) => r.query);
    expect(queries).toEqual([
      { fileName: 'kit list.v2.txt', fileExt: 'txt', mimeType: 'text/plain' },
      { fileName: 'notes', fileExt: 'notes', mimeType: 'text/plain' },
    ]);
  });

  it.each<[string, FaultAction, string]>([
    ['a page instead of JSON', { kind: 'html' }, 'Invalid file upload response'],
    ['a refusal with its reason', { kind: 'status', status: 500, body: { error: 'disk full' } }, 'Failed to upload file (500): disk full'],
    ['a refusal with a detail', { kind: 'status', status: 400, body: { detail: 'bad type' } }, 'Failed to upload file (400): bad type'],
    ['a plain-text refusal', { kind: 'status', status: 413, body: 'Too large' }, 'Failed to upload file (413): Too large'],
    ['an empty refusal', { kind: 'status', status: 502, body: '' }, 'Failed to upload file (502)'],
    ['a service error in a 2xx answer', { kind: 'error200', error: 'virus found', inResult: true }, 'Failed to upload file (200): virus found'],
    ['a record without an id', { kind: 'status', status: 200, body: { result: { id: ' ' } } }, 'Invalid file upload response: missing upload ID'],
  ])('fails on %s', async (_name, action, expected) => {
    fault('/api/v14/vet_upload/upload', action);
    expect(await failure(shellClient.uploadAssessmentFile(env.tokens.student, file('a.txt')))).toBe(expected);
  });
});

describe('owners and file names', () => {
  it.each([
    ['notes', 'notes'],
    ['a.b.pdf', 'pdf'],
    ['.profile', 'profile'],
  ])('the extension of %s is %s', (name, ext) => expect(fileExt(name)).toBe(ext));

  it('takes the student owner first, then the user, and refuses a blank one', () => {
    expect(getAttemptStudentUserId({ studentUserId: 's', userId: 'u' })).toBe('s');
    expect(getAttemptStudentUserId({ studentUserId: ' ', userId: 'u' })).toBe('u');
    expect(() => getAttemptStudentUserId({})).toThrow('Student user ID is required to save an attempt.');
    expect(() => requireStudentUserId(42)).toThrow('Student user ID is required to save an attempt.');
  });
});
