import {
  AssessmentFormContent,
  AssessmentGrader,
  ConsolidatedGradingView,
  AttemptSelection,
  StudentReport,
  TeacherPreviewForm,
  type AssessmentFormContentProps,
  type AssessmentGraderProps,
  type AttemptSelectionProps,
  type ConsolidatedGradingViewProps,
  type StudentReportProps,
  type TeacherPreviewFormProps,
} from '@quillmere/assessment-components';
import { assessmentQueryKeys as keys, type QuillmereAttempt } from '@quillmere/assessment-components/model';
import { LoadingIcon } from '@quillmere/component-library';
import { useAppDispatch, useAppSelector, usersActions, usersSelectors } from '@quillmere/state';
import { useQuery } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState } from 'react';
import { Navigate, useLocation, useNavigate, useParams } from 'react-router';
import { AssessmentPageShell } from './AssessmentPageShell';
import {
  attemptPageCallbacks,
  fetchAssessmentShell,
  gradePageCallbacks,
  gradingOverviewCallbacks,
  gradingUsers,
  previewCallbacks,
  studentSelectionCallbacks,
  type ConnectedUser,
} from './callbacks';
import { assessmentPath, attemptPath, studentAttemptLabel } from './navigation';
import { attemptClient, usePageDeps, useSignedInUser } from './usePageDeps';

const useConnectedUsers = () => useAppSelector(usersSelectors.getUsers) as unknown as ConnectedUser[];

function StatusLine({ children, failed }: { children: string; failed?: boolean }) {
  return (
    <p role={failed ? 'alert' : 'status'} className={failed ? 'qm-m-0 qm-rounded-lg qm-border qm-border-destructive/30 qm-bg-destructive/5 qm-p-4 qm-text-sm' : 'qm-m-0 qm-p-4 qm-text-sm qm-text-muted-foreground'}>
      {children}
    </p>
  );
}

/** A student's attempts, or a trainer's grading overview of everybody's. */
export function AssessmentPage() {
  const { assessmentId = '' } = useParams();
  const { isStudent } = useSignedInUser();
  return isStudent ? <StudentAssessmentPage key={assessmentId} assessmentId={assessmentId} /> : <GradingOverviewPage key={assessmentId} assessmentId={assessmentId} />;
}

function StudentAssessmentPage({ assessmentId }: { assessmentId: string }) {
  const { user } = useSignedInUser();
  const deps = usePageDeps(assessmentId);
  const callbacks = useMemo(() => studentSelectionCallbacks(deps, user.id), [deps, user.id]);
  const props: AttemptSelectionProps = { assessmentId, cmid: assessmentId, userid: user.id ?? '', contentClassName: 'assessment-shell-content', ...callbacks };
  return (
    <AssessmentPageShell assessmentId={assessmentId} pageLabel="Attempts">
      <AttemptSelection {...props} />
    </AssessmentPageShell>
  );
}

function GradingOverviewPage({ assessmentId }: { assessmentId: string }) {
  const dispatch = useAppDispatch();
  const deps = usePageDeps(assessmentId);
  const users = useConnectedUsers();
  const [usersLoaded, setUsersLoaded] = useState(false);
  const [createError, setCreateError] = useState<string | undefined>(undefined);
  // The overview would read an empty list as "no group chosen", so it waits for the people.
  useEffect(() => {
    void Promise.resolve(dispatch(usersActions.asyncActions.getConnectedUsers())).finally(() => setUsersLoaded(true));
  }, [dispatch]);
  const callbacks = useMemo(() => gradingOverviewCallbacks(deps, setCreateError), [deps]);
  const props: ConsolidatedGradingViewProps = { assessmentId, cmid: assessmentId, users: gradingUsers(users), ...callbacks };
  return (
    <AssessmentPageShell assessmentId={assessmentId}>
      {createError && <StatusLine failed>{createError}</StatusLine>}
      {usersLoaded ? <ConsolidatedGradingView {...props} /> : <LoadingIcon position="relative" />}
    </AssessmentPageShell>
  );
}

/** One attempt in the form. */
export function AttemptPage() {
  const { attemptId = '' } = useParams();
  return <AttemptPageBody key={attemptId} />;
}

function AttemptPageBody() {
  const { attemptId = '', userId, assessmentId: routeAssessmentId } = useParams();
  const { isStudent } = useSignedInUser();
  const { state } = useLocation();
  const deps = usePageDeps(routeAssessmentId ?? '');
  const held = useRef<QuillmereAttempt | undefined>(undefined);
  const callbacks = useMemo(
    () => attemptPageCallbacks(deps, { attemptId, routeUserId: isStudent ? undefined : userId, attempt: () => held.current }),
    [deps, attemptId, userId, isStudent],
  );
  const attempt = useQuery({
    queryKey: keys.attempt(attemptId),
    queryFn: () => callbacks.onGetAttempt(attemptId),
    enabled: !!deps.accessToken && !!attemptId && !(isStudent && userId),
  });
  held.current = attempt.data;

  // A student's own route never names the owner: on a trainer's address they go to their own.
  if (isStudent && userId) return <Navigate replace to={attemptPath(attemptId)} />;

  const assessmentId = routeAssessmentId ?? attempt.data?.assessmentId ?? '';
  let body;
  if (attempt.isError) body = <StatusLine failed>{`Failed to load attempt: ${attempt.error.message}`}</StatusLine>;
  else if (attempt.isPending) body = <StatusLine>Loading attempt...</StatusLine>;
  else if (!attempt.data) body = <StatusLine failed>Failed to load attempt: Attempt not found</StatusLine>;
  else {
    // The page scrolls below the frame's own toolbar, so the save status sticks to the top of it.
    const props: AssessmentFormContentProps = { attemptId, userRTO: '', showBackButton: false, moodleNavbarOffset: false, ...callbacks };
    body = <AssessmentFormContent key={attemptId} {...props} />;
  }
  return (
    <AssessmentPageShell assessmentId={assessmentId} pageLabel={isStudent ? studentAttemptLabel(attempt.data, state) : undefined}>
      {body}
    </AssessmentPageShell>
  );
}

/** A trainer marking one attempt. */
export function AssessmentGradePage() {
  const { assessmentId = '', userId = '', attemptId = '' } = useParams();
  const { isStudent } = useSignedInUser();
  const deps = usePageDeps(assessmentId);
  const users = useConnectedUsers();
  const current = useQuery({
    queryKey: keys.attempt(attemptId),
    queryFn: () => attemptClient().getAttempt(deps.accessToken, attemptId),
    enabled: !isStudent && !!deps.accessToken && !!attemptId,
  });
  const callbacks = useMemo(() => gradePageCallbacks(deps, { userId, attemptId }, users), [deps, userId, attemptId, users]);
  if (isStudent) return <Navigate replace to={assessmentPath(assessmentId)} />;
  const { studentName, ...rest } = callbacks;
  const props: AssessmentGraderProps = {
    assessmentId,
    currentAttemptId: attemptId,
    retryOnly: !!current.data?.isMarkingComplete,
    studentName,
    moodleNavbarOffset: false,
    ...rest,
  };
  return (
    <AssessmentPageShell assessmentId={assessmentId}>
      {current.isPending ? <StatusLine>Loading assessment...</StatusLine> : <AssessmentGrader key={attemptId} {...props} />}
    </AssessmentPageShell>
  );
}

/** A trainer's preview of the form. */
export function AssessmentPreviewPage() {
  const { assessmentId = '' } = useParams();
  const { isStudent, user, accessToken } = useSignedInUser();
  const deps = usePageDeps(assessmentId);
  const callbacks = useMemo(() => previewCallbacks(deps), [deps]);
  if (isStudent) return <Navigate replace to={assessmentPath(assessmentId)} />;
  if (!accessToken || !user.id) return <LoadingIcon position="relative" />;
  const props: TeacherPreviewFormProps = { assessmentId, showBackButton: false, backLabel: 'Back to attempts', moodleNavbarOffset: false, ...callbacks };
  return (
    <AssessmentPageShell assessmentId={assessmentId}>
      <TeacherPreviewForm key={assessmentId} {...props} />
    </AssessmentPageShell>
  );
}

/** A trainer's report of one student. */
export function StudentReportPage() {
  const { assessmentId = '', userId = '' } = useParams();
  const { isStudent, user, accessToken } = useSignedInUser();
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const deps = usePageDeps(assessmentId);
  const known = useConnectedUsers().find((candidate) => candidate.id === userId);
  const enabled = !isStudent && !!accessToken && !!user.id;
  const loadedUsers = useQuery({
    queryKey: keys.studentReportUsers(assessmentId, userId),
    queryFn: async () => (await dispatch(usersActions.asyncActions.getConnectedUsers()).unwrap()) as unknown as ConnectedUser[],
    enabled: enabled && !known,
    retry: false,
  });
  const attempts = useQuery({
    queryKey: keys.attempts(assessmentId, userId),
    queryFn: () => attemptClient().searchAttempts(accessToken, assessmentId, userId),
    enabled,
  });
  const assessment = useQuery({ queryKey: keys.assessmentShell(assessmentId), queryFn: () => fetchAssessmentShell(deps), enabled });

  if (isStudent) return <Navigate replace to={assessmentPath(assessmentId)} />;
  if (!enabled) return <LoadingIcon position="relative" />;
  const student = known ?? loadedUsers.data?.find((candidate) => candidate.id === userId);
  const failure = [!known ? loadedUsers.error : null, attempts.error, assessment.error].find(Boolean);
  const props: StudentReportProps = {
    assessmentId,
    student: { firstname: student?.firstName ?? '', lastname: student?.lastName ?? '' },
    attempts: attempts.data ?? [],
    assessment: assessment.data,
    isLoading: (!known && loadedUsers.isLoading) || attempts.isLoading || assessment.isLoading,
    error: failure ? failure.message || 'Unable to load student report.' : undefined,
    onBack: () => void navigate(assessmentPath(assessmentId)),
    showBackButton: false,
  };
  return (
    <AssessmentPageShell assessmentId={assessmentId} instructionsAlreadyShown={false}>
      <StudentReport key={`${assessmentId}/${userId}`} {...props} />
    </AssessmentPageShell>
  );
}
