import { Button } from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { ArrowLeft } from 'lucide-react';
import { useParams } from 'react-router';
import { HtmlView } from '../html/HtmlView';
import type { ElementInstance } from '../elements/types';
import { FormSubmitComponent } from '../form/FormSubmitComponent';
import { bestEarlierAttempt } from '../runtime/attemptRules';
import type { AssessmentFormContentProps } from './types';
import { useAttemptStore } from './useAttemptStore';

export const MISSING_ATTEMPT_ID = 'attemptId is required but not found in URL params or props';
export const MISSING_CONTENT = 'Invalid response format - missing content';

function Notice({ children, failed = false }: { children: React.ReactNode; failed?: boolean }) {
  return (
    <div role={failed ? 'alert' : 'status'} className={failed ? 'qm-flex qm-flex-col qm-items-start qm-gap-3 qm-rounded-lg qm-border qm-border-destructive/30 qm-bg-destructive/5 qm-p-4 qm-text-sm' : 'qm-p-4 qm-text-sm qm-text-muted-foreground'}>
      {children}
    </div>
  );
}

/** One attempt of the student: its content, the earlier attempts, and the form. */
export function AssessmentFormContent({
  userRTO,
  attemptId: attemptIdProp,
  navigate,
  onGetAssessmentContent,
  onGetAttempts,
  onGetAttempt,
  onUpdateAttempt,
  onUploadFile,
  className,
  showBackButton = true,
  moodleNavbarOffset = true,
}: AssessmentFormContentProps) {
  const routeAttemptId = useParams().attemptId;
  const attemptId = routeAttemptId || attemptIdProp;
  if (!attemptId) throw new Error(MISSING_ATTEMPT_ID);

  const store = useAttemptStore({ queryKey: ['attempts', attemptId], singleAttemptQueryFn: onGetAttempt, currentAttemptId: attemptId, updateFn: onUpdateAttempt });
  const content = useQuery({
    queryKey: ['assessment-form', attemptId, 'content'],
    queryFn: async () => {
      const answer = await onGetAssessmentContent();
      if (!answer || !Array.isArray(answer.content)) throw new Error(MISSING_CONTENT);
      return answer;
    },
  });
  const attempts = useQuery({ queryKey: ['assessment-form', attemptId, 'attempts'], queryFn: () => onGetAttempts() });
  const attempt = store.currentAttempt;
  const best = bestEarlierAttempt(attempts.data ?? [], attemptId);
  const back = () => navigate('/');

  let body;
  if (store.error) {
    body = (
      <Notice failed>
        <span>Error loading attempt: {store.error.message}</span>
        <Button variant="outline" onClick={back}>
          Back to Attempts
        </Button>
      </Notice>
    );
  } else if (content.error) {
    body = (
      <Notice failed>
        <span>Error loading assessment: {content.error.message}</span>
        <Button variant="outline" onClick={back}>
          Back to Attempts
        </Button>
      </Notice>
    );
  } else if (!content.data || attempts.isPending || !attempt) {
    body = <Notice>Loading form data...</Notice>;
  } else {
    body = (
      <FormSubmitComponent
        content={content.data.content as ElementInstance[]}
        updateAttemptMutation={store.mutation}
        attemptId={attemptId}
        handleFileUpload={onUploadFile}
        currentAttempt={attempt}
        bestAttempt={best}
        isDataLoading={false}
        startingQuestionNumber={attempt.data?.startingQuestionNumber ?? 1}
        learnerInstructions={best?.learnerInstructions ?? attempt.learnerInstructions ?? content.data.learnerInstructions}
        userRTO={userRTO || undefined}
        moodleNavbarOffset={moodleNavbarOffset}
        onNavigate={navigate}
      />
    );
  }
  return (
    <div className={className ?? 'qm-flex qm-flex-col qm-gap-4'}>
      {showBackButton && (
        <Button variant="ghost" className="qm-self-start" onClick={back}>
          <ArrowLeft className="qm-h-4 qm-w-4" /> Back to Attempts
        </Button>
      )}
      {attempt?.isMarkingComplete && attempt.notes && (
        <section className="qm-mx-auto qm-w-full qm-max-w-4xl qm-rounded-xl qm-border qm-border-sky-200 qm-bg-sky-50 qm-p-5" aria-label="General Feedback">
          <h3 className="qm-m-0 qm-mb-2 qm-text-base qm-font-semibold">General Feedback</h3>
          <HtmlView html={attempt.notes} />
        </section>
      )}
      {body}
    </div>
  );
}
