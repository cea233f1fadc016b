import { formatMarks, gradingWords, type AttemptAnswer, type CriterionResult, type GradingCriterion } from '../model';
import { judgementOf, type JudgedElement } from '../grading/judgement';
import { criterionState } from '../question-views/criteria';

export const NOT_YET_GRADED = 'Not yet graded';

/** The printed grade of a marked answer: "{marks} / {maxMarks}" and its judgement, or that it has none yet. */
export function printedGrade(element: JudgedElement, answer: Pick<AttemptAnswer, 'marks'> | undefined): string {
  const marks = answer?.marks;
  if (typeof marks !== 'number' || !Number.isFinite(marks)) return NOT_YET_GRADED;
  const badge = judgementOf(marks, element) === 'satisfactory' ? gradingWords.gradeBadgePass : gradingWords.gradeBadgeFail;
  return `${formatMarks(marks)} / ${formatMarks(element.maxMarks ?? 1)}${badge}`;
}

const MARKS = { met: '✓ ', notMet: '✗ ', undecided: '– ' } as const;

/** One printed criterion: its mark, its text, and what it was given of its worth. */
export function printedCriterion(criterion: GradingCriterion, results: readonly CriterionResult[] | null | undefined) {
  const result = results?.find((entry) => entry.criterionId === criterion.id);
  return {
    mark: MARKS[criterionState(criterion, results)],
    text: criterion.criteria,
    score: `${result ? formatMarks(result.marks) : '–'} / ${formatMarks(criterion.marks)}`,
  };
}
