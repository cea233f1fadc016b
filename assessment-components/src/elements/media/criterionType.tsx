import { ToggleGroup, ToggleGroupItem, cn } from '@quillmere/ui';
import { z } from 'zod';
import { HtmlView } from '../../html/HtmlView';
import { QuestionFrame, labelHtmlOf } from '../../question-views/QuestionFrame';
import { constructQuestion, stringSetting } from '../inputRule';
import { registerFormElement } from '../registry';
import type { AnswerUpdate, ElementInstance, FormComponentProps, FormElementDefinition, GradingComponentProps, ReviewComponentProps, TrainerGuideComponentProps } from '../types';
import type { AttemptAnswer } from '../../model';
import { formatMarks } from '../../model';

export type CriterionGrade = 'satisfactory' | 'not_yet_satisfactory';

/** The grade a stored criterion answer holds: JSON text or an object; anything unreadable is undecided. */
export function criterionGradeOf(answer: unknown): CriterionGrade | undefined {
  let value = answer;
  if (typeof answer === 'string') {
    try {
      value = JSON.parse(answer);
    } catch {
      return undefined;
    }
  }
  const grade = typeof value === 'object' && value !== null ? (value as { grade?: unknown }).grade : undefined;
  return grade === 'satisfactory' || grade === 'not_yet_satisfactory' ? grade : undefined;
}

const maxMarksOf = (element: ElementInstance) => (typeof element.maxMarks === 'number' ? element.maxMarks : 1);

/**
 * The whole answer record a criterion's choice sends: the grade as JSON text, full marks for
 * "satisfactory", none for "not yet", no marks when cleared, and always empty notes.
 */
export function criterionRecord(element: ElementInstance, stored: AttemptAnswer | undefined, grade: CriterionGrade | undefined): AnswerUpdate {
  return {
    id: stored?.id ?? `temp:${element.id}`,
    contentId: element.id,
    type: element.type,
    answer: JSON.stringify(grade ? { grade } : {}),
    marks: grade === 'satisfactory' ? maxMarksOf(element) : grade === 'not_yet_satisfactory' ? 0 : null,
    notes: '',
    uploadDocs: stored?.uploadDocs ?? null,
    uploadIds: stored?.uploadIds ?? null,
  };
}

/** The learner sees the question's frame only: the marker judges this line. */
function CriterionForm({ elementInstance, questionNumber }: FormComponentProps) {
  return (
    <QuestionFrame element={elementInstance} questionNumber={questionNumber} showCriteria={false}>
      {null}
    </QuestionFrame>
  );
}

const ROW_COLOURS: Record<string, string> = {
  satisfactory: 'qm-border-emerald-300 qm-bg-emerald-50',
  not_yet_satisfactory: 'qm-border-red-300 qm-bg-red-50',
  undecided: 'qm-border-border qm-bg-muted/40',
};

function CriterionGrading({ elementInstance: element, questionNumber, studentAnswer, onGradeChange, currentAttempt, retryOnly }: GradingComponentProps) {
  if (currentAttempt?.submitted !== true) return null;
  const grade = criterionGradeOf(studentAnswer?.answer);
  const helper = stringSetting(element, 'helperText');
  return (
    <div data-criterion-row={grade ?? 'undecided'} className={cn('qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-p-3', ROW_COLOURS[grade ?? 'undecided'])}>
      <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-3">
        {questionNumber && <span className="qm-text-sm qm-font-semibold qm-tabular-nums">{questionNumber}.</span>}
        <HtmlView html={labelHtmlOf(element)} className="qm-min-w-0 qm-flex-1" />
        <ToggleGroup
          type="single"
          variant="outline"
          value={grade ?? ''}
          disabled={retryOnly || !onGradeChange}
          // Choosing the selected value again clears the choice.
          onValueChange={(value) => onGradeChange?.(criterionRecord(element, studentAnswer, (value || undefined) as CriterionGrade | undefined))}
        >
          <ToggleGroupItem value="not_yet_satisfactory" aria-label="Mark as not yet satisfactory" className="data-[state=on]:qm-bg-red-100 data-[state=on]:qm-text-red-900">
            NYS
          </ToggleGroupItem>
          <ToggleGroupItem value="satisfactory" aria-label="Mark as satisfactory" className="data-[state=on]:qm-bg-emerald-100 data-[state=on]:qm-text-emerald-900">
            S
          </ToggleGroupItem>
        </ToggleGroup>
      </div>
      {helper && <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">{helper}</p>}
    </div>
  );
}

function CriterionReview({ elementInstance: element, questionNumber, studentAnswer }: ReviewComponentProps) {
  const marks = studentAnswer?.marks;
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} showCriteria={false}>
      {typeof marks === 'number' && (
        <p className="qm-m-0 qm-text-sm">
          <span className="qm-font-semibold">
            {formatMarks(marks)}/{formatMarks(maxMarksOf(element))} marks
          </span>{' '}
          {criterionGradeOf(studentAnswer?.answer) === 'satisfactory' ? 'Satisfactory (S)' : 'Not Yet Satisfactory (NYS)'}
        </p>
      )}
    </QuestionFrame>
  );
}

function CriterionGuide({ elementInstance, questionNumber }: TrainerGuideComponentProps) {
  return (
    <QuestionFrame element={elementInstance} questionNumber={questionNumber} showCriteria={false} trainerNotes>
      {null}
    </QuestionFrame>
  );
}

export const criterionDefinition: FormElementDefinition = {
  type: 'CriterionField',
  construct: constructQuestion('CriterionField', { assessmentType: 'checklist' }, null),
  designerBtnElement: { label: 'Criterion' },
  formComponent: CriterionForm,
  gradingComponent: CriterionGrading,
  reviewComponent: CriterionReview,
  trainerGuideComponent: CriterionGuide,
  // Nothing is answered: the marker's choice is the record.
  validate: () => true,
  baseSchema: () => z.unknown(),
};

registerFormElement(criterionDefinition);
