import { ToggleGroup, ToggleGroupItem, cn } from '@quillmere/ui';
import { CheckCircle2, CircleDashed, XCircle } from 'lucide-react';
import { formatMarks, gradingWords, type AttemptAnswer, type CriterionResult, type GradingCriterion } from '../model';
import type { AnswerUpdate, ElementInstance } from '../elements/types';
import { judgementOf } from '../grading/judgement';
import { criteriaOf } from './QuestionFrame';

export type CriterionState = 'met' | 'notMet' | 'undecided';

/** A criterion is met when its stored result gave marks, not met with a result of 0, undecided without one. */
export function criterionState(criterion: GradingCriterion, results: readonly CriterionResult[] | null | undefined): CriterionState {
  const result = results?.find((entry) => entry.criterionId === criterion.id);
  if (!result) return 'undecided';
  return result.marks > 0 ? 'met' : 'notMet';
}

/**
 * The answer's criterion results after one criterion is toggled: the results of the other
 * criteria that still exist, plus this one's (its worth when met, 0 when not; choosing the state
 * it has removes it). The marks are the sum once every criterion is decided, and none otherwise.
 */
export function toggleCriterion(
  criteria: readonly GradingCriterion[],
  stored: readonly CriterionResult[] | null | undefined,
  criterionId: string,
  choice: 'met' | 'notMet',
): { criterionResults: CriterionResult[] | null; marks: number | null } {
  const existing = new Set(criteria.map((criterion) => criterion.id));
  const others = (stored ?? []).filter((result) => result.criterionId !== criterionId && existing.has(result.criterionId));
  const criterion = criteria.find((entry) => entry.id === criterionId);
  const current = criterion ? criterionState(criterion, stored) : 'undecided';
  const results = current === choice || !criterion ? others : [...others, { criterionId, marks: choice === 'met' ? criterion.marks : 0 }];
  const decided = criteria.every((entry) => results.some((result) => result.criterionId === entry.id));
  return {
    criterionResults: results.length === 0 ? null : results,
    marks: decided && criteria.length > 0 ? results.reduce((sum, result) => sum + result.marks, 0) : null,
  };
}

const STATE_ICON = {
  met: <CheckCircle2 className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-emerald-600" aria-label="Criterion met" />,
  notMet: <XCircle className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-destructive" aria-label="Criterion not met" />,
  undecided: <CircleDashed className="qm-h-4 qm-w-4 qm-shrink-0 qm-text-muted-foreground" aria-label="Criterion not marked" />,
};

/** The read-only list of a marked answer's criteria with what each was given. */
export function CriteriaBreakdown({ element, answer }: { element: ElementInstance; answer: AttemptAnswer | undefined }) {
  const criteria = criteriaOf(element);
  if (criteria.length === 0) return null;
  return (
    <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0 qm-text-sm" aria-label="Criteria">
      {criteria.map((criterion) => {
        const state = criterionState(criterion, answer?.criterionResults);
        const result = answer?.criterionResults?.find((entry) => entry.criterionId === criterion.id);
        const right =
          criterion.marks !== 1
            ? `${result ? formatMarks(result.marks) : '–'} / ${formatMarks(criterion.marks)}`
            : state === 'met'
              ? gradingWords.met
              : state === 'notMet'
                ? gradingWords.notMet
                : gradingWords.notMarked;
        return (
          <li key={criterion.id} className="qm-flex qm-items-center qm-gap-2">
            {STATE_ICON[state]}
            <span className="qm-flex-1">{criterion.criteria}</span>
            <span className="qm-text-muted-foreground">{right}</span>
          </li>
        );
      })}
    </ul>
  );
}

export interface CriteriaChecklistProps {
  element: ElementInstance;
  answer: AttemptAnswer | undefined;
  onGradeChange?: (update: AnswerUpdate) => void;
  readOnly?: boolean;
}

/** Marking by criteria: each is met or not, and the answer's marks follow once all are decided. */
export function CriteriaChecklist({ element, answer, onGradeChange, readOnly = false }: CriteriaChecklistProps) {
  const criteria = criteriaOf(element);
  const results = answer?.criterionResults;
  const states = criteria.map((criterion) => criterionState(criterion, results));
  const met = states.filter((state) => state === 'met').length;
  const undecided = states.filter((state) => state === 'undecided').length;
  const total = (results ?? []).reduce((sum, result) => sum + result.marks, 0);

  const choose = (criterionId: string, choice: 'met' | 'notMet') => {
    if (readOnly || !onGradeChange) return;
    const next = toggleCriterion(criteria, results, criterionId, choice);
    onGradeChange({
      id: answer?.id ?? `temp:${element.id}`,
      contentId: element.id,
      type: element.type,
      ...next,
      resolve: (stored) => toggleCriterion(criteriaOf(element), stored?.criterionResults, criterionId, choice),
    });
  };

  return (
    <div className="qm-flex qm-flex-col qm-gap-2" data-criteria-checklist="">
      {criteria.map((criterion, index) => (
        <div key={criterion.id} className="qm-flex qm-flex-wrap qm-items-center qm-gap-3 qm-rounded-md qm-border qm-p-2">
          <span className="qm-min-w-0 qm-flex-1 qm-text-sm">
            {criterion.criteria}
            {criterion.marks !== 1 && <span className="qm-ml-2 qm-text-xs qm-text-muted-foreground">Worth {formatMarks(criterion.marks)}</span>}
          </span>
          <ToggleGroup
            type="single"
            disabled={readOnly}
            value={states[index] === 'undecided' ? '' : states[index]}
            onValueChange={(value) => choose(criterion.id, (value || states[index]) as 'met' | 'notMet')}
            variant="outline"
            size="sm"
          >
            <ToggleGroupItem value="met" aria-label="Mark criterion satisfactory">
              {gradingWords.satisfactory}
            </ToggleGroupItem>
            <ToggleGroupItem value="notMet" aria-label="Mark criterion not yet satisfactory">
              {gradingWords.notYetSatisfactory}
            </ToggleGroupItem>
          </ToggleGroup>
        </div>
      ))}
      <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">
        {met} of {criteria.length} criteria met{' '}
        {undecided > 0 ? (
          `· ${undecided} ${undecided === 1 ? 'criterion' : 'criteria'} left to mark`
        ) : typeof element.passMark === 'number' ? (
          <span className={cn('qm-font-semibold', judgementOf(total, element) === 'satisfactory' ? 'qm-text-emerald-700' : 'qm-text-destructive')}>
            {judgementOf(total, element) === 'satisfactory' ? `✓ ${gradingWords.satisfactory}` : `✗ ${gradingWords.notYetSatisfactory}`}
          </span>
        ) : null}
      </p>
    </div>
  );
}
