import type {
  AttemptAction,
  AttemptSelectionProps,
  AttemptUpdates,
  ConsolidatedGradingViewProps,
  GradingUser,
  NavigateFn,
} from '@quillmere/assessment-components';
import {
  assessmentQueryKeys as keys,
  attemptChangeKeys,
  newestFirst,
  PublicError,
  type QuillmereAssessment,
  type QuillmereAttempt,
} from '@quillmere/assessment-components/model';
import type { QueryClient } from '@tanstack/react-query';
import { getAttemptStudentUserId, NOT_AUTHENTICATED, requireStudentUserId, toAssessmentContent, type AttemptClient } from './attemptClient';
import {
  assessmentPath,
  attemptPageTarget,
  gradePath,
  gradingOverviewTarget,
  previewTarget,
  studentSelectionTarget,
  targetPath,
  type Resolved,
} from './navigation';

/** What every page's callbacks are built from. */
export interface PageDeps {
  client: AttemptClient;
  queryClient: QueryClient;
  accessToken: string | undefined;
  assessmentId: string;
  /** The router's navigation, given a resolved target. */
  go: (to: Resolved) => void;
}

const requireToken = (token: string | undefined) => {
  if (!token) throw new PublicError(NOT_AUTHENTICATED);
  return token;
};

/** Forgets every cached copy a change of the attempt makes stale, so tiles and frames agree. */
export async function invalidateAttempt(queryClient: QueryClient, attemptId: string): Promise<void> {
  await Promise.all(attemptChangeKeys(attemptId).map((queryKey) => queryClient.invalidateQueries({ queryKey })));
}

/** The whole assessment through the frame's cache entry. */
export function fetchAssessmentShell({ client, queryClient, accessToken, assessmentId }: PageDeps): Promise<QuillmereAssessment> {
  const token = requireToken(accessToken);
  return queryClient.fetchQuery({ queryKey: keys.assessmentShell(assessmentId), queryFn: () => client.getAssessment(token, assessmentId) });
}

/** The student's own attempts page. */
export function studentSelectionCallbacks(deps: PageDeps, userId: string | undefined) {
  const { client, queryClient, accessToken, assessmentId, go } = deps;
  let createdAttemptId: string | undefined;
  const onGetAttempts: AttemptSelectionProps['onGetAttempts'] = async () => {
    if (!accessToken || !userId) return [];
    return queryClient.fetchQuery({
      queryKey: keys.attempts(assessmentId, userId),
      queryFn: () => client.searchAttempts(accessToken, assessmentId, userId),
    });
  };
  // The screen's request carries answers carried over from an earlier attempt; the student's
  // attempt is made empty and their own all the same.
  const onCreateAttempt: AttemptSelectionProps['onCreateAttempt'] = async () => {
    const token = requireToken(accessToken);
    const created = await client.createAttempt(token, assessmentId, requireStudentUserId(userId), [], false);
    if (!created) return [];
    createdAttemptId = created.id;
    queryClient.setQueryData<QuillmereAttempt[]>(keys.attempts(assessmentId, userId!), (held) => [...(held ?? []), created]);
    return [created];
  };
  const onGetAssessmentContent: AttemptSelectionProps['onGetAssessmentContent'] = async () => toAssessmentContent(await fetchAssessmentShell(deps));
  const navigate: NavigateFn = (target, options) => {
    const resolved = studentSelectionTarget(target, options, createdAttemptId);
    if ('path' in resolved && (resolved.state as { assessmentAttemptMode?: string }).assessmentAttemptMode === 'new') createdAttemptId = undefined;
    go(resolved);
  };
  return { onGetAttempts, onCreateAttempt, onGetAssessmentContent, navigate };
}

export interface AttemptPageContext {
  /** The attempt from the route. */
  attemptId: string;
  /** The student of a trainer's route, when there is one. */
  routeUserId: string | undefined;
  /** The loaded attempt, once known. */
  attempt: () => QuillmereAttempt | undefined;
}

/** One attempt in the form: the student's own, or a trainer working in a student's. */
export function attemptPageCallbacks(deps: PageDeps, context: AttemptPageContext) {
  const { client, queryClient, accessToken, go } = deps;
  const loaded = () => {
    const attempt = context.attempt();
    if (!attempt) throw new PublicError('Attempt not loaded');
    return attempt;
  };
  const onGetAttempt = async (attemptId: string): Promise<QuillmereAttempt> => {
    const attempt = await client.getAttempt(requireToken(accessToken), attemptId);
    if (!attempt?.id) throw new PublicError('Attempt not found');
    return attempt;
  };
  const studentOf = (attempt: QuillmereAttempt) => requireStudentUserId(context.routeUserId || attempt.studentUserId || attempt.userId);

  const onGetAttempts = async (): Promise<QuillmereAttempt[]> => {
    const attempt = loaded();
    const student = studentOf(attempt);
    const token = requireToken(accessToken);
    return queryClient.fetchQuery({
      queryKey: keys.attempts(attempt.assessmentId, student),
      queryFn: () => client.searchAttempts(token, attempt.assessmentId, student),
      staleTime: 0,
    });
  };
  const onGetAssessmentContent = async () => {
    const { assessmentId } = loaded();
    const token = requireToken(accessToken);
    // The entry holds the whole record, as the tiles keep it; the form reads its slice.
    const assessment = await queryClient.fetchQuery({ queryKey: keys.assessment(assessmentId), queryFn: () => client.getAssessment(token, assessmentId) });
    return toAssessmentContent(assessment);
  };
  /** The owner of the saved attempt: the route's student for the route's own attempt, else the attempt's. */
  const ownerOf = async (attemptId: string) => {
    if (context.routeUserId && attemptId === context.attemptId) return requireStudentUserId(context.routeUserId);
    const atHand = context.attempt()?.id === attemptId ? context.attempt() : queryClient.getQueryData<QuillmereAttempt>(keys.attempt(attemptId));
    return getAttemptStudentUserId(atHand ?? (await onGetAttempt(attemptId)));
  };
  const onUpdateAttempt = async (attemptId: string, updates: AttemptUpdates, action?: AttemptAction) => {
    const saved = await client.updateAttempt(requireToken(accessToken), attemptId, await ownerOf(attemptId), updates, action);
    await invalidateAttempt(queryClient, attemptId);
    return saved;
  };
  const onUploadFile = (file: File) => client.uploadAssessmentFile(accessToken, file);
  const navigate: NavigateFn = (target, options) => {
    const attempt = context.attempt();
    go(attempt ? attemptPageTarget(target, options, attempt.assessmentId) : attemptPageTarget(target, options, deps.assessmentId));
  };
  return { onGetAttempt, onGetAttempts, onGetAssessmentContent, onUpdateAttempt, onUploadFile, navigate };
}

export interface ConnectedUser {
  id: string;
  firstName?: string;
  lastName?: string;
  email?: string;
  role?: string;
}

/** Marking one attempt of the route's student. */
export function gradePageCallbacks(deps: PageDeps, route: { userId: string; attemptId: string }, students: readonly ConnectedUser[]) {
  const { client, queryClient, accessToken, assessmentId, go } = deps;
  const queryFn = () => client.searchAttempts(requireToken(accessToken), assessmentId, route.userId);
  const singleAttemptQueryFn = (attemptId: string) => client.getAttempt(requireToken(accessToken), attemptId);
  // The action travels with the changes, so the server knows when marking is completed ("graded").
  const updateFn = async (updates: AttemptUpdates, action?: AttemptAction) => {
    const saved = await client.patchAttempt(requireToken(accessToken), route.attemptId, route.userId, updates, action);
    await invalidateAttempt(queryClient, route.attemptId);
    return saved;
  };
  const handleFileUpload = (file: File) => client.uploadAssessmentFile(accessToken, file);
  /**
   * The next student after this one, in the store's order, with an attempt handed in and not
   * marked: the newest of those opens. Students are asked one at a time; when nobody is left the
   * overview opens.
   */
  const onNavigateToNextStudent = async () => {
    const token = requireToken(accessToken);
    const order = students.filter((user) => user.role === 'Student');
    const current = order.findIndex((user) => user.id === route.userId);
    for (const student of order.slice(current + 1)) {
      const attempts = await client.searchAttempts(token, assessmentId, student.id);
      const [waiting] = newestFirst(attempts.filter((attempt) => attempt.submitted && !attempt.isMarkingComplete));
      if (waiting) return go({ path: gradePath(assessmentId, student.id, waiting.id) });
    }
    go({ path: assessmentPath(assessmentId) });
  };
  const studentName = (() => {
    const user = students.find((candidate) => candidate.id === route.userId);
    return user ? `${user.firstName ?? ''} ${user.lastName ?? ''}` : undefined;
  })();
  const navigate: NavigateFn = (target, options) =>
    go(typeof target === 'number' ? { delta: target } : { path: targetPath(target), state: options?.state });
  return { queryFn, singleAttemptQueryFn, updateFn, handleFileUpload, onNavigateToNextStudent, studentName, navigate };
}

/** Every connected user as the grading overview lists them. */
export function gradingUsers(users: readonly ConnectedUser[]): GradingUser[] {
  return users.map((user) => ({
    id: user.id,
    firstname: user.firstName ?? '',
    lastname: user.lastName ?? '',
    email: user.email ?? '',
    grade: null,
    roleid: user.role ?? '',
    role: (user.role ?? '').toLowerCase(),
  }));
}

/** The trainer's grading overview; `onCreateFailure` shows or clears the creation message. */
export function gradingOverviewCallbacks(deps: PageDeps, onCreateFailure: (message: string | undefined) => void) {
  const { client, queryClient, accessToken, assessmentId, go } = deps;
  const owners = new Map<string, string>();
  let createdAttemptId: string | undefined;

  const onGetAttemptsByStudents: ConsolidatedGradingViewProps['onGetAttemptsByStudents'] = async (studentIds) => {
    const token = requireToken(accessToken);
    const lists = await Promise.all(studentIds.map((id) => client.searchAttempts(token, assessmentId, id)));
    const byStudent: Record<string, QuillmereAttempt[]> = {};
    studentIds.forEach((id, index) => {
      byStudent[id] = lists[index];
      for (const attempt of lists[index]) owners.set(attempt.id, id);
    });
    return byStudent;
  };
  const onGetAssessmentContent: ConsolidatedGradingViewProps['onGetAssessmentContent'] = async () => {
    const assessment = await fetchAssessmentShell(deps);
    return { content: assessment.content ?? [], assessmentType: assessment.data?.assessmentType };
  };
  const onCreateAttempt: ConsolidatedGradingViewProps['onCreateAttempt'] = async (request) => {
    onCreateFailure(undefined);
    try {
      const student = String(request.moodleUserId);
      const created = await client.createAttempt(requireToken(accessToken), assessmentId, student, request.answers, request.submitted);
      if (!created?.id) throw new PublicError('No attempt was returned by the server.');
      owners.set(created.id, student);
      createdAttemptId = created.id;
      await queryClient.invalidateQueries({ queryKey: keys.allAttempts() });
      return [created];
    } catch (error) {
      const message = error instanceof Error && error.message ? error.message : 'Unable to create attempt.';
      onCreateFailure(`Failed to create attempt: ${message}`);
      throw error;
    }
  };
  const onRevertToDraft: ConsolidatedGradingViewProps['onRevertToDraft'] = async (attemptId) => {
    const token = requireToken(accessToken);
    const owner = owners.get(attemptId) ?? getAttemptStudentUserId(await client.getAttempt(token, attemptId));
    const saved = await client.patchAttempt(token, attemptId, owner, { submitted: false });
    await invalidateAttempt(queryClient, attemptId);
    return saved;
  };
  const navigate: NavigateFn = (target, options) => go(gradingOverviewTarget(target, options, assessmentId, createdAttemptId));
  return { onGetAttemptsByStudents, onGetAssessmentContent, onCreateAttempt, onRevertToDraft, navigate };
}

/** The trainer's preview of the form. */
export function previewCallbacks(deps: PageDeps) {
  const onGetAssessment = async (): Promise<QuillmereAssessment> => {
    const assessment = await deps.client.getAssessment(requireToken(deps.accessToken), deps.assessmentId);
    if (!assessment?.content) throw new PublicError('Assessment content is missing.');
    return assessment;
  };
  const navigate: NavigateFn = (target, options) => deps.go(previewTarget(target, options, deps.assessmentId));
  return { onGetAssessment, navigate };
}
