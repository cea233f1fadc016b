// The pages' callbacks against the local platform, with the application's query cache.
import { assessmentQueryKeys as keys, type QuillmereAttempt } from '@quillmere/assessment-components/model';
import type { QueryClient } from '@tanstack/react-query';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { createAppQueryClient } from '../../queryClient';
import { startSignedInPlatform, type SignedInPlatform } from '../../testing/platform';
import { createAttemptClient } from './attemptClient';
import {
  attemptPageCallbacks,
  gradePageCallbacks,
  gradingOverviewCallbacks,
  previewCallbacks,
  studentSelectionCallbacks,
  type PageDeps,
} from './callbacks';
import type { Resolved } from './navigation';

const SAFETY = '65a0000000000000000000f1';
const HYGIENE = '65a0000000000000000000f2';
const SAM = '65a0000000000000000000a1';
const NOOR = '65a0000000000000000000a2';
const LEO = '65a0000000000000000000a3';
const PEOPLE = [
  { id: SAM, firstName: 'Sam', lastName: 'Student', role: 'Student' },
  { id: '65a0000000000000000000b1', firstName: 'Tara', lastName: 'Teacher', role: 'Teacher' },
  { id: NOOR, firstName: 'Noor', lastName: 'Haddad', role: 'Student' },
  { id: LEO, firstName: 'Leo', lastName: 'Park', role: 'Student' },
];

let env: SignedInPlatform;
let queryClient: QueryClient;
let went: Resolved[];
let open = 0;
let mostOpen = 0;

const client = () =>
  createAttemptClient({
    apiOrigin: env.platform.urls.api,
    send: async (url, init) => {
      open += 1;
      mostOpen = Math.max(mostOpen, open);
      try {
        return await fetch(url, init);
      } finally {
        open -= 1;
      }
    },
  });

const deps = (who: 'student' | 'teacher' | 'nobody', assessmentId = SAFETY): PageDeps => ({
  client: client(),
  queryClient,
  accessToken: who === 'nobody' ? undefined : env.tokens[who],
  assessmentId,
  go: (to) => void went.push(to),
});

beforeAll(async () => {
  env = await startSignedInPlatform();
}, 60_000);
afterAll(() => env?.platform.stop());
beforeEach(() => {
  env.platform.reset();
  queryClient = createAppQueryClient();
  went = [];
  mostOpen = 0;
});

const failure = (promise: Promise<unknown>) => promise.then(() => 'no failure', (error: Error) => error.message);
const isStale = (queryKey: readonly unknown[]) => queryClient.getQueryState(queryKey)?.isInvalidated;

describe("the student's attempts", () => {
  it('creates an empty attempt of their own whatever the screen asks, adds it to the cached list and marks the way to it as new', async () => {
    const callbacks = studentSelectionCallbacks(deps('student'), SAM);
    expect(await callbacks.onGetAttempts()).toHaveLength(5);
    const [created] = await callbacks.onCreateAttempt({
      assessmentId: SAFETY,
      moodleUserId: SAM,
      answers: [{ contentId: 's-q1', answer: 'carried over', isAutofilled: true }],
      submitted: false,
    });
    expect(created).toMatchObject({ answers: [], submitted: false, studentUserId: SAM });
    expect(queryClient.getQueryData<QuillmereAttempt[]>(keys.attempts(SAFETY, SAM))?.map((a) => a.id).at(-1)).toBe(created.id);

    callbacks.navigate(`/attempt/${created.id}`);
    callbacks.navigate(`/attempt/${created.id}`);
    expect(went).toEqual([
      { path: `/attempt/${created.id}`, state: { assessmentAttemptMode: 'new' } },
      { path: `/attempt/${created.id}`, state: { assessmentAttemptMode: 'edit' } },
    ]);
    expect((await callbacks.onGetAssessmentContent()).assessmentType).toBe('traditional');
  });

  it('answers no attempts without a token or user, and refuses to create or load content without a token', async () => {
    const callbacks = studentSelectionCallbacks(deps('nobody'), SAM);
    expect(await callbacks.onGetAttempts()).toEqual([]);
    expect(await studentSelectionCallbacks(deps('student'), undefined).onGetAttempts()).toEqual([]);
    expect(await failure(callbacks.onCreateAttempt({ assessmentId: SAFETY, moodleUserId: SAM, answers: [], submitted: false }))).toBe('Not authenticated');
    expect(await failure(callbacks.onGetAssessmentContent())).toBe('Not authenticated');
  });
});

describe('one attempt in the form', () => {
  const draftOf = async (token: string, userId: string) =>
    (await client().searchAttempts(token, SAFETY, userId)).find((attempt) => !attempt.submitted)!;

  it('needs the attempt before the lists and content, then caches the whole assessment and maps the root to the assessment', async () => {
    // What the page has loaded so far; the callbacks read it when called.
    const loaded: { attempt?: QuillmereAttempt } = {};
    const draft = await draftOf(env.tokens.student, SAM);
    const callbacks = attemptPageCallbacks(deps('student'), { attemptId: draft.id, routeUserId: undefined, attempt: () => loaded.attempt });
    expect(await failure(callbacks.onGetAttempts())).toBe('Attempt not loaded');
    expect(await failure(callbacks.onGetAssessmentContent())).toBe('Attempt not loaded');
    loaded.attempt = await callbacks.onGetAttempt(draft.id);
    expect(await callbacks.onGetAttempts()).toHaveLength(5);
    expect((await callbacks.onGetAssessmentContent()).content.length).toBeGreaterThan(0);
    // The form's entry holds the whole record, so a tile reading it still finds the name.
    expect(queryClient.getQueryData<{ name: string }>(keys.assessment(SAFETY))?.name).toBe('Workplace Safety Basics');
    callbacks.navigate('/');
    expect(went).toEqual([{ path: `/assessment/${SAFETY}`, state: undefined }]);
    expect(await failure(callbacks.onGetAttempt('65a0000000000000000002ff'))).toMatch(/\(404\)/);
  });

  it('saves with the owner and makes the attempt and every attempt list stale', async () => {
    const draft = await draftOf(env.tokens.student, SAM);
    queryClient.setQueryData(keys.attempt(draft.id), draft);
    queryClient.setQueryData(keys.attempts(SAFETY, SAM), [draft]);
    queryClient.setQueryData(keys.attempts(HYGIENE, NOOR), []);
    const callbacks = attemptPageCallbacks(deps('student'), { attemptId: draft.id, routeUserId: undefined, attempt: () => draft });
    const saved = (await callbacks.onUpdateAttempt(draft.id, { answers: [{ contentId: 's-q1', answer: 'gloves', isAutofilled: false }] })) as QuillmereAttempt;
    expect(saved.answers[0].answer).toBe('gloves');
    expect([isStale(keys.attempt(draft.id)), isStale(keys.attempts(SAFETY, SAM)), isStale(keys.attempts(HYGIENE, NOOR))]).toEqual([true, true, true]);
  });

  it("a trainer's save names the route's student for the route's attempt, and loads the owner of any other", async () => {
    const noorDraft = (await client().createAttempt(env.tokens.teacher, SAFETY, NOOR, [], false))!;
    const leoDraft = (await client().createAttempt(env.tokens.teacher, SAFETY, LEO, [], false))!;
    const callbacks = attemptPageCallbacks(deps('teacher'), { attemptId: noorDraft.id, routeUserId: NOOR, attempt: () => noorDraft });
    expect(await callbacks.onUpdateAttempt(noorDraft.id, { notes: '<p>ok</p>' })).toMatchObject({ notes: '<p>ok</p>' });
    expect(await callbacks.onUpdateAttempt(leoDraft.id, { notes: '<p>also</p>' })).toMatchObject({ studentUserId: LEO });
    // The route's student wins for the route's attempt, so a wrong route is refused by the service.
    const wrong = attemptPageCallbacks(deps('teacher'), { attemptId: leoDraft.id, routeUserId: NOOR, attempt: () => leoDraft });
    expect(await failure(wrong.onUpdateAttempt(leoDraft.id, { notes: 'x' }))).toBe('Failed to update attempt (403): studentUserId does not own this attempt');
  });
});

describe('marking', () => {
  const route = async (assessmentId: string, userId: string) => {
    const [attempt] = await client().searchAttempts(env.tokens.teacher, assessmentId, userId);
    return { userId, attemptId: attempt.id };
  };

  it.each<[string, string, string, string | undefined]>([
    ["the next student with an attempt to mark, past a trainer", SAFETY, SAM, NOOR],
    ['nobody left after the last one with work', SAFETY, NOOR, undefined],
    ['past a student whose attempt is marked', HYGIENE, SAM, LEO],
  ])('moves to %s', async (_name, assessmentId, from, to) => {
    const callbacks = gradePageCallbacks(deps('teacher', assessmentId), await route(assessmentId, from), PEOPLE);
    mostOpen = 0;
    await callbacks.onNavigateToNextStudent();
    expect(mostOpen).toBe(1);
    if (!to) return expect(went).toEqual([{ path: `/assessment/${assessmentId}` }]);
    const [waiting] = (await client().searchAttempts(env.tokens.teacher, assessmentId, to)).filter((a) => a.submitted && !a.isMarkingComplete);
    expect(went).toEqual([{ path: `/assessment/${assessmentId}/grade/users/${to}/attempts/${waiting.id}` }]);
  });

  it("completes the marking for the route's student and makes the attempt lists stale", async () => {
    const where = await route(SAFETY, NOOR);
    queryClient.setQueryData(keys.attempts(SAFETY, NOOR), []);
    const callbacks = gradePageCallbacks(deps('teacher'), where, PEOPLE);
    expect(callbacks.studentName).toBe('Noor Haddad');
    env.platform.log.clear();
    const saved = (await callbacks.updateFn({ isMarkingComplete: true, answers: [{ contentId: 's-q1', marks: 1, answer: 'x', isAutofilled: false }] }, 'graded')) as QuillmereAttempt;
    expect(saved).toMatchObject({ isMarkingComplete: true, finalGrade: 1, maxMarks: 6 });
    const [patch] = env.platform.log.requests({ server: 'api' }).filter((entry) => entry.method === 'PATCH');
    expect(patch.body).toMatchObject({ action: 'graded', isMarkingComplete: true });
    expect(isStale(keys.attempts(SAFETY, NOOR))).toBe(true);
  });
});

describe("the trainer's grading overview", () => {
  it("lists attempts per student and reverts one to a draft with its remembered owner", async () => {
    const callbacks = gradingOverviewCallbacks(deps('teacher'), () => {});
    const lists = await callbacks.onGetAttemptsByStudents([SAM, NOOR]);
    expect([lists[SAM].length, lists[NOOR].length]).toEqual([5, 1]);
    env.platform.log.clear();
    const reverted = (await callbacks.onRevertToDraft(lists[NOOR][0].id)) as QuillmereAttempt;
    expect(reverted.submitted).toBe(false);
    expect(env.platform.log.requests({ server: 'api' }).map((r) => r.method)).toEqual(['PATCH']);
  });

  it('shows a creation failure, clears it at the next try, and marks the way to a created attempt as new', async () => {
    const messages: (string | undefined)[] = [];
    const callbacks = gradingOverviewCallbacks(deps('teacher'), (message) => messages.push(message));
    const request = { assessmentId: SAFETY, moodleUserId: '  ', answers: [], submitted: false };
    expect(await failure(callbacks.onCreateAttempt(request))).toBe('Student user ID is required to save an attempt.');
    const [created] = await callbacks.onCreateAttempt({ ...request, moodleUserId: LEO });
    expect(messages).toEqual([undefined, 'Failed to create attempt: Student user ID is required to save an attempt.', undefined]);
    callbacks.navigate(`/users/${LEO}/attempts/${created.id}/form`);
    expect(went).toEqual([{ path: `/assessment/${SAFETY}/grade/users/${LEO}/attempts/${created.id}/form`, state: { assessmentAttemptMode: 'new' } }]);
  });

  it('refuses a preview of an assessment without content', async () => {
    env.platform.faults.add({ server: 'api', path: `/api/ab/wc/assessment/${SAFETY}`, times: 1, action: { kind: 'status', status: 200, body: { result: { name: 'Empty' } } } });
    expect(await failure(previewCallbacks(deps('teacher')).onGetAssessment())).toBe('Assessment content is missing.');
  });
});
