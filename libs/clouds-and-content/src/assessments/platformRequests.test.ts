// @vitest-environment node
// The tiles' and the class progress's loads against the local platform, with its fault rules for
// the answers a failing service gives.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startSignedInPlatform, type SignedInPlatform } from '@quillmere/test-platform/in-process';
import type { FaultAction } from '@quillmere/test-platform/in-process';
import { attemptLabel } from './attemptStatus';
import { loadAssessmentGroup, loadClassProgress, loadStudentAttempts, type PlatformAccess } from './platformRequests';

const GROUP = '65a000000000000000000101';
const SAFETY = '65a0000000000000000000f1';
const HYGIENE = '65a0000000000000000000f2';
const KNIVES = '65a0000000000000000000f3';
const STORAGE = '65a0000000000000000000f4';
const STUDENTS = ['65a0000000000000000000a1', '65a0000000000000000000a2', '65a0000000000000000000a3'];
const SEARCH = '/api/qm/v14/search/advanced/assessment';

let env: SignedInPlatform;
let access: (who: 'student' | 'teacher') => PlatformAccess;

beforeAll(async () => {
  env = await startSignedInPlatform();
  access = (who) => ({ apiOrigin: env.platform.urls.api, accessToken: env.tokens[who], fetch: (input, init) => fetch(input, init) });
}, 60_000);
afterAll(() => env?.platform.stop());
beforeEach(() => env.platform.reset());

const fault = (path: string, action: FaultAction, extra: { bodyIncludes?: string; times?: number } = {}) =>
  env.platform.faults.add({ server: 'api', path, action, times: 1, ...extra });
const page = (items: unknown[], moreAvailable: unknown, nextOffset?: number) => ({
  kind: 'status' as const,
  status: 200,
  body: { result: { items, moreAvailable, ...(nextOffset === undefined ? {} : { nextOffset }) } },
});
const member = (id: string, sortOrder?: number) => ({ id, assessmentGroupId: GROUP, lifecycleStatus: 'published', deleted: false, sortOrder });
const failure = (promise: Promise<unknown>) => promise.then(() => 'no failure', (error: Error) => error.message);

describe('loading a group', () => {
  it('answers the name and the published members by sort order, a missing one last', async () => {
    expect(await loadAssessmentGroup(GROUP, access('student'))).toEqual({
      name: 'Kitchen Operations',
      assessmentIds: [STORAGE, HYGIENE, KNIVES],
    });
  });

  it('follows the next offset page by page, keeping a repeated id once and leaving out what the search should not have answered', async () => {
    fault(SEARCH, page([member(KNIVES), member('b-extra', 1), { ...member('draft-one', 0), lifecycleStatus: 'draft' }], true, 1), {
      bodyIncludes: '"offset":0',
    });
    env.platform.log.clear();
    const { assessmentIds } = await loadAssessmentGroup(GROUP, access('student'));
    // The second page comes from the platform itself, from offset 1: knives (again) and storage.
    // Equal sort orders go by id; knives has none and comes last.
    expect(assessmentIds).toEqual([STORAGE, 'b-extra', KNIVES]);
    expect(env.platform.log.requests({ path: SEARCH })).toHaveLength(2);
  });

  it.each<[string, string, FaultAction, string]>([
    ['an unknown group', '/api/qm/v14/assessment_group/*', { kind: 'status', status: 404, body: { error: 'not found' } }, 'Failed to load assessment group (404)'],
    ['a service error', '/api/qm/v14/assessment_group/*', { kind: 'error200', error: 'busy' }, 'Failed to load assessment group'],
    ['a page instead of the group', '/api/qm/v14/assessment_group/*', { kind: 'html' }, 'Invalid assessment group response'],
    ['a refused search', SEARCH, { kind: 'status', status: 500, body: { error: 'down' } }, 'Failed to load group assessments'],
    ['a search answering a page', SEARCH, { kind: 'html' }, 'Invalid assessment search response'],
    ['items that are no list', SEARCH, page({} as never, false), 'Invalid assessment search response'],
    ['no word on more pages', SEARCH, page([], 'yes'), 'Invalid assessment search response'],
    ['a member without an id', SEARCH, page([{ ...member(' ') }], false), 'Invalid assessment group member'],
    ['a next offset that does not move on', SEARCH, page([member(KNIVES)], true, 0), 'Invalid assessment search pagination'],
    ['no next offset', SEARCH, page([member(KNIVES)], true), 'Invalid assessment search pagination'],
  ])('fails on %s', async (_name, path, action, expected) => {
    fault(path, action);
    expect(await failure(loadAssessmentGroup(GROUP, access('student')))).toBe(expected);
  });

  it('refuses without a token', async () => {
    expect(await failure(loadAssessmentGroup(GROUP, { ...access('student'), accessToken: undefined }))).toBe('Not authenticated');
  });
});

describe("a student's attempts for a tile", () => {
  it.each<[string, FaultAction, string]>([
    ['a refusal', { kind: 'status', status: 503, body: 'busy' }, 'Failed to load assessment attempts'],
    ['a service error', { kind: 'error200', error: 'x', inResult: true }, 'Failed to load assessment attempts'],
    ['a result that is no list', { kind: 'status', status: 200, body: { result: { id: 'x' } } }, 'Invalid assessment attempts response'],
  ])('fail on %s', async (_name, action, expected) => {
    fault('/api/ab/wc/attempt/search', action);
    expect(await failure(loadStudentAttempts(access('student'), SAFETY, STUDENTS[0]))).toBe(expected);
  });
});

describe('the class progress', () => {
  const resources = [
    { id: SAFETY, type: 'VETAssessment' as const },
    { id: GROUP, type: 'AssessmentGroup' as const },
  ];

  it("shows every student's latest attempt per assessment, the group's members after the stand-alone one, six requests open at most", async () => {
    let open = 0;
    let most = 0;
    const counting: typeof fetch = async (input, init) => {
      open += 1;
      most = Math.max(most, open);
      try {
        return await fetch(input, init);
      } finally {
        open -= 1;
      }
    };
    env.platform.faults.add({ server: 'api', path: '/api/ab/wc/attempt/search', action: { kind: 'delay', ms: 20 } });
    const columns = await loadClassProgress(resources, STUDENTS, { ...access('teacher'), fetch: counting });
    expect(columns.map((c) => c.name)).toEqual(['Workplace Safety Basics', 'Food Storage', 'Personal Hygiene', 'Knife Skills']);
    const labels = columns.map((c) => STUDENTS.map((s) => attemptLabel(c.attempts[s])));
    expect(labels).toEqual([
      ['In progress', 'Submitted', '6/6'],
      ['2/2', '1/2', 'In progress'],
      ['Submitted', 'Returned', 'Submitted'],
      ['Not started', 'Marked', 'Not started'],
    ]);
    expect(most).toBe(6);
  });

  it("fails the whole load on another student's attempt, and on a refusal or an answer that is no list", async () => {
    const noorAttempt = { id: 'n1', assessmentId: SAFETY, userId: STUDENTS[1], studentUserId: STUDENTS[1], submitted: true };
    const cases: [FaultAction, string][] = [
      [{ kind: 'status', status: 200, body: { result: [noorAttempt] } }, 'Invalid attempt ownership'],
      [{ kind: 'status', status: 200, body: { result: [{ ...noorAttempt, studentUserId: undefined, userId: STUDENTS[0], assessmentId: KNIVES }] } }, 'Invalid attempt ownership'],
      [{ kind: 'status', status: 200, body: { result: [{ ...noorAttempt, id: '' , userId: STUDENTS[0], studentUserId: STUDENTS[0] }] } }, 'Invalid attempt ownership'],
      [{ kind: 'status', status: 502, body: '<html></html>' }, 'Unable to load class progress'],
      [{ kind: 'status', status: 200, body: { result: 'none' } }, 'Invalid attempts response'],
    ];
    for (const [action, expected] of cases) {
      env.platform.faults.clear();
      fault('/api/ab/wc/attempt/search', action, { bodyIncludes: undefined });
      expect(await failure(loadClassProgress(resources, [STUDENTS[0]], access('teacher')))).toBe(expected);
    }
  });
});
