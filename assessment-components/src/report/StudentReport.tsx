import { Button, cn } from '@quillmere/ui';
import { ArrowLeft, FileDown, Loader2 } from 'lucide-react';
import { useMemo, useState, type ReactNode } from 'react';
import { formatMarks, isDisplayType, questionNumbers, readTime, type AttemptAnswer, type QuillmereAttempt } from '../model';
import { definitionOf } from '../elements';
import type { ElementInstance } from '../elements/types';
import { HtmlView } from '../html/HtmlView';
import { AnsweredValueView, isEmptyAnswer } from '../grading/AnsweredValueView';
import { judgementOf } from '../grading/judgement';
import { answerDocs, JUDGEMENT_PANEL } from '../question-views/QuestionReviewView';
import { labelHtmlOf, QuestionFrame } from '../question-views/QuestionFrame';
import { CriteriaBreakdown } from '../question-views/criteria';
import type { StudentReportProps } from '../screens/types';
import { downloadBlob } from '../form/download';
import { organisationNumberOf } from './organisations';
import { answerIn, generalFeedbackOf, reportAssessmentName, reportBasis, reportCards, reportFileName } from './reportRules';

const reportDate = new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'short', year: 'numeric' });

const dateOf = (value: unknown) => {
  const time = readTime(value);
  return time > 0 ? reportDate.format(time) : '';
};

const hasMarks = (answer: AttemptAnswer | undefined): answer is AttemptAnswer & { marks: number } => typeof answer?.marks === 'number' && Number.isFinite(answer.marks);

const hasReview = (element: ElementInstance) => !!definitionOf(element.type)?.reviewComponent;

function Status({ children, failed = false }: { children: ReactNode; failed?: boolean }) {
  return (
    <div
      role={failed ? 'alert' : 'status'}
      className={cn(
        'qm-flex qm-flex-wrap qm-items-center qm-gap-3 qm-rounded-xl qm-border qm-p-5 qm-text-sm',
        failed ? 'qm-border-destructive/30 qm-bg-destructive/5' : 'qm-bg-card qm-text-muted-foreground',
      )}
    >
      {children}
    </div>
  );
}

/** One student's answers, marks and feedback at an assessment, question by question across attempts. */
export function StudentReport({ assessmentId, student, attempts, assessment, isLoading, error, onBack, showBackButton = false, className }: StudentReportProps) {
  const [exporting, setExporting] = useState(false);
  const [exportError, setExportError] = useState<string | undefined>(undefined);
  const basis = useMemo(() => reportBasis(attempts), [attempts]);
  const content = basis.content as unknown as ElementInstance[];
  const cards = useMemo(() => reportCards(content, basis.attempts, basis.startingQuestionNumber, hasReview), [content, basis]);
  const numbers = useMemo(() => questionNumbers(content, basis.startingQuestionNumber), [content, basis.startingQuestionNumber]);
  const feedback = useMemo(() => generalFeedbackOf(basis.attempts), [basis.attempts]);
  const back = showBackButton && (
    <Button variant="outline" size="sm" onClick={onBack}>
      <ArrowLeft className="qm-h-4 qm-w-4" aria-hidden /> Back to Students
    </Button>
  );

  if (isLoading) return <Status>Loading student report...</Status>;
  if (error) {
    return (
      <Status failed>
        <span className="qm-flex-1">Error: {error}</span>
        {back}
      </Status>
    );
  }
  const name = `${student.firstname} ${student.lastname}`.trim();
  if (!name) return <Status failed>Student not found.</Status>;

  const exportPdf = async () => {
    setExporting(true);
    setExportError(undefined);
    try {
      // The writer and its fonts are loaded on first use only.
      const { generateStudentReportPDF } = await import('./pdf/generate');
      const naming = { assessmentId, name: assessment?.name, assessmentCode: assessment?.assessmentCode, year: assessment?.year };
      const organisation = assessment?.rtos?.[0]?.name || undefined;
      const file = await generateStudentReportPDF(
        student,
        basis.attempts,
        content,
        basis.startingQuestionNumber,
        reportAssessmentName(naming),
        assessment?.assessmentCode || undefined,
        organisationNumberOf(organisation),
        organisation,
      );
      downloadBlob(reportFileName(naming, student), file);
    } catch (failure) {
      setExportError(failure instanceof Error && failure.message ? failure.message : 'Unable to export student report.');
    } finally {
      setExporting(false);
    }
  };

  return (
    <section className={cn('qm-flex qm-flex-col qm-gap-4', className)} data-testid="student-report" aria-label={`Student Report: ${name}`}>
      <header className="qm-flex qm-flex-wrap qm-items-center qm-justify-between qm-gap-3 qm-rounded-xl qm-border qm-bg-card qm-p-5 qm-shadow-sm">
        <div className="qm-flex qm-min-w-0 qm-items-center qm-gap-3">
          {back}
          <div className="qm-flex qm-min-w-0 qm-flex-col qm-gap-0.5">
            <h2 className="qm-m-0 qm-truncate qm-text-xl qm-font-semibold">{name}</h2>
            <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">Student Report</p>
          </div>
        </div>
        <Button onClick={() => void exportPdf()} disabled={exporting || basis.attempts.length === 0}>
          {exporting ? <Loader2 className="qm-h-4 qm-w-4 qm-animate-spin" aria-hidden /> : <FileDown className="qm-h-4 qm-w-4" aria-hidden />}
          {exporting ? 'Generating PDF...' : 'Export PDF'}
        </Button>
        {exportError && (
          <p role="alert" className="qm-m-0 qm-w-full qm-rounded-md qm-bg-destructive/10 qm-p-3 qm-text-sm qm-font-medium qm-text-destructive">
            {exportError}
          </p>
        )}
      </header>
      {basis.attempts.length === 0 ? (
        <Status>No attempts yet for this student.</Status>
      ) : (
        <>
          {cards.map((card) => (
            <QuestionFrame key={card.element.id} element={card.element} questionNumber={card.number} showCriteria={false}>
              {card.attempts.map((entry) => (
                <AttemptBox key={entry.attempt.id} attempt={entry.attempt} number={entry.number}>
                  {card.element.type === 'FieldGroup' ? (
                    <GroupAnswers group={card.element} attempt={entry.attempt} numbers={numbers} />
                  ) : (
                    <CompactAnswer element={card.element} attempt={entry.attempt} answer={entry.answer} />
                  )}
                </AttemptBox>
              ))}
            </QuestionFrame>
          ))}
          {feedback.length > 0 && (
            <section className="qm-flex qm-flex-col qm-gap-3 qm-rounded-xl qm-border qm-bg-card qm-p-5 qm-shadow-sm" aria-label="General Feedback">
              <h3 className="qm-m-0 qm-text-base qm-font-semibold">General Feedback</h3>
              {feedback.map((entry) => (
                <AttemptBox key={entry.attempt.id} attempt={entry.attempt} number={entry.number}>
                  <HtmlView html={entry.notes} className="qm-text-sm" />
                </AttemptBox>
              ))}
            </section>
          )}
        </>
      )}
    </section>
  );
}

function AttemptBox({ attempt, number, children }: { attempt: QuillmereAttempt; number: number; children: ReactNode }) {
  const submitted = attempt.submitted ? dateOf(attempt.submittedAt ?? attempt.created) : '';
  return (
    <div className="qm-flex qm-flex-col qm-gap-3 qm-rounded-lg qm-border qm-bg-background qm-p-4" data-report-attempt={number}>
      <p className="qm-m-0 qm-text-sm qm-font-semibold">
        Attempt {number}
        {submitted && <span className="qm-font-normal qm-text-muted-foreground"> — {submitted}</span>}
      </p>
      {children}
    </div>
  );
}

/** The answer of one attempt in short: what was written, and once marked its grade, criteria and feedback. */
function CompactAnswer({ element, attempt, answer }: { element: ElementInstance; attempt: QuillmereAttempt; answer: AttemptAnswer | undefined }) {
  const marked = attempt.isMarkingComplete === true;
  const judgement = marked && hasMarks(answer) ? judgementOf(answer.marks, element) : 'unmarked';
  const notes = typeof answer?.notes === 'string' && answer.notes.replace(/<[^>]*>/g, '').trim() !== '' ? answer.notes : '';
  const value = answer?.answer;
  return (
    <div className="qm-flex qm-flex-col qm-gap-2" data-report-answer={element.id}>
      <div data-judgement={judgement} className={cn('qm-rounded-md qm-border qm-p-3', JUDGEMENT_PANEL[judgement])}>
        <p className="qm-m-0 qm-mb-1 qm-text-sm qm-font-semibold">Your Answer:</p>
        {isEmptyAnswer(value) && element.type !== 'FileUpload' ? (
          <span className="qm-text-sm qm-italic qm-text-muted-foreground">No answer provided</span>
        ) : (
          <AnsweredValueView element={element} value={value} uploadDocs={answerDocs(answer, attempt.uploadDocs)} annotations={answer?.annotations} />
        )}
      </div>
      {marked && (
        <div className="qm-flex qm-flex-col qm-gap-2 qm-text-sm">
          {hasMarks(answer) && (
            <>
              <p className="qm-m-0 qm-flex qm-flex-wrap qm-items-center qm-gap-2 qm-font-semibold">
                Grade:
                <span
                  className={cn('qm-rounded-md qm-px-2 qm-py-0.5', judgement === 'satisfactory' ? 'qm-bg-emerald-100 qm-text-emerald-800' : 'qm-bg-red-100 qm-text-red-800')}
                >
                  {formatMarks(answer.marks)} / {formatMarks(element.maxMarks ?? 1)} marks{judgement === 'satisfactory' ? ' ✓ Correct' : ' ✗ Incorrect'}
                </span>
              </p>
              <CriteriaBreakdown element={element} answer={answer} />
            </>
          )}
          {notes && (
            <div>
              <p className="qm-m-0 qm-font-semibold">Feedback:</p>
              <HtmlView html={notes} />
            </div>
          )}
          {!hasMarks(answer) && !notes && <p className="qm-m-0 qm-italic qm-text-muted-foreground">This question has not been graded yet.</p>}
        </div>
      )}
    </div>
  );
}

/** A group's questions in one attempt, each under its number and label; groups inside recurse. */
function GroupAnswers({ group, attempt, numbers }: { group: ElementInstance; attempt: QuillmereAttempt; numbers: ReadonlyMap<string, string> }) {
  const children = (group.content ?? []).filter((child) => !isDisplayType(child.type) && hasReview(child));
  const groupNotes = answerIn(attempt, group.id)?.notes;
  return (
    <div className="qm-flex qm-flex-col qm-gap-4">
      {children.map((child) => {
        const number = numbers.get(child.id);
        return (
          <div key={child.id} className="qm-flex qm-flex-col qm-gap-2">
            <div className="qm-flex qm-items-baseline qm-gap-2 qm-text-sm qm-font-medium">
              {number && <span className="qm-shrink-0 qm-font-semibold">{number}.</span>}
              <HtmlView html={labelHtmlOf(child)} inline />
            </div>
            {child.type === 'FieldGroup' ? (
              <GroupAnswers group={child} attempt={attempt} numbers={numbers} />
            ) : (
              <CompactAnswer element={child} attempt={attempt} answer={answerIn(attempt, child.id)} />
            )}
          </div>
        );
      })}
      {attempt.isMarkingComplete && typeof groupNotes === 'string' && groupNotes.replace(/<[^>]*>/g, '').trim() !== '' && (
        <div className="qm-text-sm">
          <p className="qm-m-0 qm-font-semibold">Feedback:</p>
          <HtmlView html={groupNotes} />
        </div>
      )}
    </div>
  );
}
