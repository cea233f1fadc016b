import { assessmentQueryKeys as keys, newestFirst, readReturnPosition, type QuillmereAttempt } from '@quillmere/assessment-components/model';
import { cloudsAndContentActions, useAppDispatch } from '@quillmere/state';
import { useQuery } from '@tanstack/react-query';
import { BookOpenText, History, MessageSquareText } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useLocation, useNavigate, useParams } from 'react-router';
import { AssessmentShell, type ShellAction } from './AssessmentShell';
import { AttemptsDialog, HtmlDialog } from './AttemptsDialog';
import { assessmentPath, attemptPath, gradePath, pageLabelFor } from './navigation';
import { attemptClient, useSignedInUser } from './usePageDeps';

export interface AssessmentPageShellProps {
  assessmentId: string;
  pageLabel?: string;
  /** The page shows the instructions itself, so the toolbar offers none. */
  instructionsAlreadyShown?: boolean;
  children: ReactNode;
}

type Open = 'attempts' | 'instructions' | 'feedback' | undefined;

/** Every assessment page's frame, with the assessment, the student's attempts and the way back home. */
export function AssessmentPageShell({ assessmentId, pageLabel, instructionsAlreadyShown = true, children }: AssessmentPageShellProps) {
  const { user, accessToken, isStudent } = useSignedInUser();
  const params = useParams();
  const { pathname, state } = useLocation();
  const navigate = useNavigate();
  const dispatch = useAppDispatch();
  const [open, setOpen] = useState<Open>(undefined);
  const client = attemptClient();

  const assessment = useQuery({
    queryKey: keys.assessmentShell(assessmentId),
    queryFn: () => client.getAssessment(accessToken, assessmentId),
    enabled: !!accessToken && !!assessmentId,
  });
  const studentId = isStudent ? user.id : params.userId;
  const attempts = useQuery({
    queryKey: keys.attempts(assessmentId, studentId ?? ''),
    queryFn: () => client.searchAttempts(accessToken, assessmentId, studentId),
    enabled: !!accessToken && !!assessmentId && !!studentId,
  });

  const sorted = newestFirst(attempts.data ?? []);
  const latestGraded = sorted.find((attempt) => attempt.isMarkingComplete);
  const instructions = isStudent ? assessment.data?.learnerInstructions : assessment.data?.trainerInstructions;
  const returnPosition = readReturnPosition(assessmentId);
  const onOverview = pathname === assessmentPath(assessmentId) || pathname === `/assessment/${assessmentId}`;

  const actions: ShellAction[] = [];
  if (!instructionsAlreadyShown && instructions) actions.push({ label: 'Instructions', icon: BookOpenText, onClick: () => setOpen('instructions') });
  if (sorted.length > 0) actions.push({ label: 'Attempts', icon: History, onClick: () => setOpen('attempts') });
  else if (!isStudent && !onOverview) actions.push({ label: 'Attempts', icon: History, onClick: () => void navigate(assessmentPath(assessmentId)) });
  if (latestGraded?.notes) actions.push({ label: 'Trainer feedback', icon: MessageSquareText, onClick: () => setOpen('feedback') });

  const back = () => {
    if (!returnPosition) {
      void navigate('/');
      return;
    }
    const { cloudId, containerPosition, cloudPosition, selectedCloudId } = returnPosition;
    dispatch(cloudsAndContentActions.updateScrollPosition({ cloudId, containerPosition, cloudPosition }));
    void navigate('/', { state: { selectedCloudId, restoreAssessmentScroll: true } });
  };

  const choose = (attempt: QuillmereAttempt) => {
    setOpen(undefined);
    navigate(isStudent ? attemptPath(attempt.id) : gradePath(assessmentId, studentId ?? '', attempt.id));
  };

  return (
    <AssessmentShell
      title={assessment.data?.name || 'Assessment'}
      pageLabel={pageLabelFor(pathname, state, pageLabel)}
      unitCode={assessment.data?.unitCode}
      cloudName={returnPosition?.cloudName}
      onBack={back}
      actions={actions}
    >
      {children}
      {open === 'attempts' && (
        <AttemptsDialog attempts={sorted} currentAttemptId={params.attemptId} isStudent={isStudent} onChoose={choose} onClose={() => setOpen(undefined)} />
      )}
      {open === 'instructions' && instructions && <HtmlDialog title="Instructions" html={instructions} onClose={() => setOpen(undefined)} />}
      {open === 'feedback' && latestGraded?.notes && <HtmlDialog title="Trainer feedback" html={latestGraded.notes} onClose={() => setOpen(undefined)} />}
    </AssessmentShell>
  );
}

