import { Button, ToggleGroup, ToggleGroupItem, cn } from '@quillmere/ui';
import { useMemo, useState, type MouseEvent } from 'react';
import { gradingWords, type AnswerAnnotation, type AttemptAnswer } from '../model';
import { HtmlView } from '../html/HtmlView';
import { htmlToPlainText, normalizeHtml } from '../html/helpers';
import { RichTextEditor } from '../rich-text/editors';
import { AnsweredValueView, isEmptyAnswer } from '../grading/AnsweredValueView';
import { judgementOf } from '../grading/judgement';
import { AnswerAnnotator } from '../grading/AnswerAnnotator';
import { colorOf } from '../grading/annotationMarks';
import { applyAnnotationChange, type AnnotationChange } from '../grading/annotationRanges';
import type { AnswerUpdate, ElementInstance, GradingComponentProps } from '../elements/types';
import { CriteriaChecklist } from './criteria';
import { PlagiarismReportView } from './PlagiarismReportView';
import { PreviousAttemptsList } from './PreviousAttemptsList';
import { JUDGEMENT_PANEL, GradeBadge, answerDocs } from './QuestionReviewView';
import { QuestionFrame, criteriaOf } from './QuestionFrame';
import { checkPlagiarism, PLAGIARISM_MIN_CHARACTERS } from './plagiarism';

const isRichText = (element: ElementInstance) => element.type === 'RichTextField' || element.type === 'TextAreaField';

/** What the judgement toggle shows for stored marks: satisfactory, not yet (exactly 0), or nothing. */
export function toggleShown(marks: number | null | undefined, element: ElementInstance): 'satisfactory' | 'notYetSatisfactory' | '' {
  const judgement = judgementOf(marks, element);
  if (judgement === 'satisfactory') return 'satisfactory';
  return marks === 0 ? 'notYetSatisfactory' : '';
}

/** The marks a choice on the toggle gives: full or none, and the choice already shown clears them. */
export function marksForChoice(choice: 'satisfactory' | 'notYetSatisfactory', marks: number | null | undefined, element: ElementInstance): number | null {
  if (toggleShown(marks, element) === choice) return null;
  return choice === 'satisfactory' ? (element.maxMarks ?? 1) : 0;
}

/** The correct answer of a file question is a set of documents with notes. */
const isFileAnswer = (value: unknown): value is { uploadIds?: string[]; notes?: string } =>
  typeof value === 'object' && value !== null && !Array.isArray(value) && ('uploadIds' in value || 'notes' in value);

/** Finds what an annotation marks in the answer: by id, by marker number, by blank, then the whole value or the files. */
export function findAnnotationMark(annotation: Pick<AnswerAnnotation, 'id' | 'markerNumber' | 'blankId' | 'targetType'>, root: ParentNode = document): Element | null {
  const selectors = [
    `[data-annotation-id="${CSS.escape(annotation.id)}"]`,
    `[data-marker-number="${annotation.markerNumber}"]`,
    annotation.blankId !== undefined ? `[data-blank-id="${CSS.escape(annotation.blankId)}"]` : '',
    annotation.targetType === 'file' ? '[data-annotation-target="file"]' : '[data-annotation-target="value"]',
  ].filter(Boolean);
  for (const selector of selectors) {
    const found = root.querySelector(selector);
    if (found) return found;
  }
  return null;
}

function revealMark(annotation: AnswerAnnotation) {
  const mark = findAnnotationMark(annotation);
  if (!mark) return;
  mark.scrollIntoView({ block: 'center', behavior: 'smooth' });
  window.setTimeout(() => (mark as HTMLElement).click?.(), 300);
}

function AnnotationList({ answer, onPick }: { answer: AttemptAnswer; onPick: (annotation: AnswerAnnotation) => void }) {
  const annotations = [...(answer.annotations ?? [])].sort((a, b) => a.markerNumber - b.markerNumber);
  if (annotations.length === 0) return null;
  return (
    <div className="qm-border-t qm-px-3 qm-py-2 qm-text-sm">
      <p className="qm-m-0 qm-font-semibold">Annotations</p>
      <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0">
        {annotations.map((annotation) => (
          <li key={annotation.id}>
            <button type="button" onClick={() => onPick(annotation)} className="qm-flex qm-w-full qm-items-start qm-gap-2 qm-rounded qm-p-1 qm-text-left hover:qm-bg-accent">
              <span className={cn('qm-mt-0.5 qm-h-3 qm-w-3 qm-shrink-0 qm-rounded-full', `qm-annotation-swatch-${colorOf(annotation.color)}`)} aria-label={`${annotation.color} marker ${annotation.markerNumber}`} />
              <span className="qm-min-w-0 qm-flex-1">
                {annotation.annotationType === 'blank' ? (
                  <HtmlView html={annotation.text} inline stripTextSizeClasses />
                ) : annotation.targetType === 'file' ? (
                  (answer.uploadDocs ?? [])
                    .filter((doc) => (annotation.targetValue ?? '').split(',').includes(doc.id))
                    .map((doc) => doc.origFileName)
                    .join(', ') || 'Files'
                ) : (
                  annotation.text || 'No text'
                )}
                <span className="qm-block qm-text-muted-foreground">{annotation.note ? <HtmlView html={annotation.note} inline /> : 'No feedback provided'}</span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

/** The marker's view of one answer: the answer beside the expected one, the judgement, the notes and the earlier attempts. */
export function QuestionGradingView({
  elementInstance: element,
  questionNumber,
  studentAnswer,
  onGradeChange,
  previousAttempts = [],
  currentAttempt,
  retryOnly = false,
  uploadDocs,
  afterNotes,
}: GradingComponentProps) {
  const [checking, setChecking] = useState(false);
  const judgement = judgementOf(studentAnswer?.marks, element);
  const criteria = criteriaOf(element);
  const submitted = currentAttempt?.submitted === true;
  const docs = answerDocs(studentAnswer, uploadDocs ?? currentAttempt?.uploadDocs);
  const plainLength = useMemo(() => (isRichText(element) && typeof studentAnswer?.answer === 'string' ? htmlToPlainText(studentAnswer.answer).trim().length : 0), [element, studentAnswer?.answer]);

  const send = (changes: Omit<AnswerUpdate, 'contentId'>) =>
    onGradeChange?.({ id: studentAnswer?.id ?? `temp:${element.id}`, contentId: element.id, type: element.type, ...changes });

  const choose = (value: string) => {
    const choice = (value || toggleShown(studentAnswer?.marks, element)) as 'satisfactory' | 'notYetSatisfactory';
    if (!choice) return;
    const marks = marksForChoice(choice, studentAnswer?.marks, element);
    if (marks !== (studentAnswer?.marks ?? null)) send({ marks });
  };

  const onNotes = (_state: unknown, _editor: unknown, html: string) => {
    if (normalizeHtml(html) !== normalizeHtml(studentAnswer?.notes ?? '')) send({ notes: html });
  };

  const onNotesClick = (event: MouseEvent) => {
    const reference = (event.target as Element).closest?.('.annotation-ref');
    const id = reference?.getAttribute('data-annotation-id');
    const annotation = studentAnswer?.annotations?.find((entry) => entry.id === id);
    if (annotation) revealMark(annotation);
  };

  // Annotations are placed on a handed-in answer, never in the read-only view of a finished marking.
  const annotating = submitted && !retryOnly && !!onGradeChange && !!studentAnswer;
  const annotate = (change: AnnotationChange) =>
    send({ annotations: applyAnnotationChange(studentAnswer?.annotations, change), resolve: (stored) => ({ annotations: applyAnnotationChange(stored?.annotations, change) }) });

  const expected = element.correctAnswer;
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} trainerNotes showCriteria={!submitted || criteria.length === 0}>
      <div className="qm-grid qm-gap-3 md:qm-grid-cols-2">
        <div data-testid="student-answer" data-judgement={judgement} className={cn('qm-rounded-lg qm-border qm-p-3', JUDGEMENT_PANEL[judgement])}>
          <p className="qm-m-0 qm-mb-1 qm-text-sm qm-font-semibold">Student Answer</p>
          {annotating ? (
            <AnswerAnnotator element={element} value={studentAnswer.answer} uploadDocs={docs} annotations={studentAnswer.annotations} onChange={annotate} />
          ) : (
            <AnsweredValueView element={element} value={studentAnswer?.answer} uploadDocs={docs} annotations={studentAnswer?.annotations} />
          )}
        </div>
        <div className="qm-rounded-lg qm-border qm-border-sky-200 qm-bg-sky-50 qm-p-3">
          <p className="qm-m-0 qm-mb-1 qm-text-sm qm-font-semibold">Expected Answer</p>
          {isEmptyAnswer(expected) ? (
            <span className="qm-italic qm-text-muted-foreground">No expected answer</span>
          ) : isFileAnswer(expected) && element.type === 'FileUpload' ? (
            <div className="qm-flex qm-flex-col qm-gap-2">
              <AnsweredValueView element={element} value={expected.uploadIds ?? []} uploadDocs={element.uploadDocs} />
              {expected.notes && (
                <div className="qm-text-sm">
                  <p className="qm-m-0 qm-font-semibold">Additional Notes:</p>
                  <HtmlView html={expected.notes} />
                </div>
              )}
            </div>
          ) : (
            <AnsweredValueView element={element} value={expected} uploadDocs={element.uploadDocs} />
          )}
        </div>
      </div>

      {studentAnswer?.plagiarismReport ? (
        <PlagiarismReportView report={studentAnswer.plagiarismReport} />
      ) : isRichText(element) ? (
        <div className="qm-flex qm-flex-col qm-items-start qm-gap-1">
          <Button
            variant="outline"
            size="sm"
            disabled={plainLength < PLAGIARISM_MIN_CHARACTERS || checking}
            onClick={() => {
              setChecking(true);
              void checkPlagiarism({ html: String(studentAnswer?.answer ?? ''), assessmentId: currentAttempt?.assessmentId, onReport: (report) => send({ plagiarismReport: report }) }).finally(() =>
                setChecking(false),
              );
            }}
          >
            {checking ? 'Checking for Plagiarism...' : 'Check for Plagiarism'}
          </Button>
          {plainLength > 0 && plainLength < PLAGIARISM_MIN_CHARACTERS && (
            <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">
              Text must be at least {PLAGIARISM_MIN_CHARACTERS} characters to check for plagiarism. Current: {plainLength} characters.
            </p>
          )}
        </div>
      ) : null}

      {submitted && (
        <div className="qm-flex qm-flex-col qm-gap-3">
          <div className="qm-flex qm-flex-col qm-gap-2">
            <p className="qm-m-0 qm-text-sm qm-font-semibold">Grade</p>
            {retryOnly ? (
              <>
                {typeof studentAnswer?.marks === 'number' ? <GradeBadge element={element} marks={studentAnswer.marks} whole /> : <span className="qm-text-sm qm-text-muted-foreground">{gradingWords.notMarked}</span>}
                {criteria.length > 0 && <CriteriaChecklist element={element} answer={studentAnswer} readOnly />}
              </>
            ) : criteria.length > 0 ? (
              <CriteriaChecklist element={element} answer={studentAnswer} onGradeChange={onGradeChange} />
            ) : (
              <ToggleGroup type="single" variant="outline" value={toggleShown(studentAnswer?.marks, element)} onValueChange={choose} className="qm-justify-start">
                <ToggleGroupItem value="satisfactory" aria-label="Mark as satisfactory" className="data-[state=on]:qm-bg-emerald-100 data-[state=on]:qm-text-emerald-900">
                  {gradingWords.satisfactory}
                </ToggleGroupItem>
                <ToggleGroupItem value="notYetSatisfactory" aria-label="Mark as not yet satisfactory" className="data-[state=on]:qm-bg-red-100 data-[state=on]:qm-text-red-900">
                  {gradingWords.notYetSatisfactory}
                </ToggleGroupItem>
              </ToggleGroup>
            )}
          </div>
          <div className="qm-flex qm-flex-col qm-gap-1" onClick={onNotesClick}>
            <p className="qm-m-0 qm-text-sm qm-font-semibold">Notes</p>
            <RichTextEditor
              namespace={`GradingViewNotes-${element.id}`}
              placeholder="Add feedback about this answer..."
              defaultValue={studentAnswer?.notes ?? ''}
              readOnly={retryOnly}
              onChange={onNotes}
              lazyInit
            >
              {studentAnswer && <AnnotationList answer={studentAnswer} onPick={revealMark} />}
            </RichTextEditor>
          </div>
        </div>
      )}
      {afterNotes}
      <PreviousAttemptsList element={element} attempts={previousAttempts} />
    </QuestionFrame>
  );
}
