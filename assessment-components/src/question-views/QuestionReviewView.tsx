import { cn } from '@quillmere/ui';
import { formatMarks, gradingWords, type AttemptAnswer, type UploadDoc } from '../model';
import { HtmlView } from '../html/HtmlView';
import { AnsweredValueView, isEmptyAnswer } from '../grading/AnsweredValueView';
import { judgementOf, type Judgement } from '../grading/judgement';
import type { ElementInstance, ReviewComponentProps } from '../elements/types';
import { CriteriaBreakdown } from './criteria';
import { QuestionFrame } from './QuestionFrame';

export const JUDGEMENT_PANEL: Record<Judgement, string> = {
  unmarked: 'qm-border-border qm-bg-muted/40',
  satisfactory: 'qm-border-emerald-300 qm-bg-emerald-50',
  notYetSatisfactory: 'qm-border-red-300 qm-bg-red-50',
};

const hasMarks = (answer: AttemptAnswer | undefined) => typeof answer?.marks === 'number' && Number.isFinite(answer.marks);

/** "2 / 3 ✓ Satisfactory": the marks of an answer with the judgement's suffix. */
export function GradeBadge({ element, marks, whole = false }: { element: ElementInstance; marks: number; whole?: boolean }) {
  const judgement = judgementOf(marks, element);
  const write = (value: number) => (whole ? String(Math.round(value)) : formatMarks(value));
  return (
    <span
      data-judgement={judgement}
      className={cn(
        'qm-inline-flex qm-items-center qm-rounded-md qm-px-2 qm-py-0.5 qm-text-sm qm-font-semibold',
        judgement === 'satisfactory' ? 'qm-bg-emerald-100 qm-text-emerald-800' : 'qm-bg-red-100 qm-text-red-800',
      )}
    >
      {write(marks)} / {write(element.maxMarks ?? 1)}
      {judgement === 'satisfactory' ? gradingWords.gradeBadgePass : gradingWords.gradeBadgeFail}
    </span>
  );
}

/** The documents of an answer: those the server resolved for it, else the attempt's with its ids. */
export function answerDocs(answer: AttemptAnswer | undefined, attemptDocs?: readonly UploadDoc[]): UploadDoc[] {
  if (answer?.uploadDocs && answer.uploadDocs.length > 0) return answer.uploadDocs;
  const ids = new Set([...(answer?.uploadIds ?? []), ...(answer?.feedbackDocumentIds ?? [])]);
  return (attemptDocs ?? []).filter((doc) => ids.has(doc.id));
}

/** What a question's answer looks like to the student once handed in: the answer, and once marked its grade and feedback. */
export function QuestionReviewView({
  elementInstance: element,
  questionNumber,
  studentAnswer,
  expectedAnswer,
  isAutofilled = false,
  isMarkingComplete = false,
  showExpectedAnswer = false,
  afterNotes,
  uploadDocs,
}: ReviewComponentProps) {
  const value = studentAnswer?.answer;
  const marked = isMarkingComplete && hasMarks(studentAnswer);
  const judgement = marked ? judgementOf(studentAnswer!.marks, element) : 'unmarked';
  const expected = expectedAnswer ?? element.correctAnswer;
  const notes = studentAnswer?.notes ?? '';
  const docs = answerDocs(studentAnswer, uploadDocs);
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isAutofilled={isAutofilled} showCriteria={!isMarkingComplete}>
      <div className={cn('qm-grid qm-gap-3', showExpectedAnswer && isMarkingComplete && 'md:qm-grid-cols-2')}>
        <div data-testid="your-answer" className={cn('qm-rounded-lg qm-border qm-p-3', JUDGEMENT_PANEL[judgement])}>
          <p className="qm-m-0 qm-mb-1 qm-text-sm qm-font-semibold">Your Answer:</p>
          {isEmptyAnswer(value) && element.type !== 'FileUpload' ? (
            <span className="qm-italic qm-text-muted-foreground">No answer provided</span>
          ) : (
            <AnsweredValueView element={element} value={value} uploadDocs={docs} annotations={studentAnswer?.annotations} />
          )}
        </div>
        {showExpectedAnswer && isMarkingComplete && (
          <div className="qm-rounded-lg qm-border qm-border-sky-200 qm-bg-sky-50 qm-p-3">
            <p className="qm-m-0 qm-mb-1 qm-text-sm qm-font-semibold">Expected Answer</p>
            {isEmptyAnswer(expected) ? <span className="qm-italic qm-text-muted-foreground">No expected answer</span> : <AnsweredValueView element={element} value={expected} />}
          </div>
        )}
      </div>
      {isMarkingComplete && (
        <div className="qm-flex qm-flex-col qm-gap-2">
          {hasMarks(studentAnswer) && (
            <div className="qm-flex qm-flex-col qm-gap-2">
              <p className="qm-m-0 qm-flex qm-items-center qm-gap-2 qm-text-sm qm-font-semibold">
                Grade: <GradeBadge element={element} marks={studentAnswer!.marks!} />
              </p>
              <CriteriaBreakdown element={element} answer={studentAnswer} />
            </div>
          )}
          {notes && (
            <div className="qm-text-sm">
              <p className="qm-m-0 qm-font-semibold">Feedback:</p>
              <HtmlView html={notes} />
            </div>
          )}
          {!hasMarks(studentAnswer) && !notes && <p className="qm-m-0 qm-text-sm qm-italic qm-text-muted-foreground">This question has not been graded yet.</p>}
          {afterNotes}
        </div>
      )}
    </QuestionFrame>
  );
}
