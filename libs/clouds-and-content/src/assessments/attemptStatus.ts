import { formatMarks, readTime, type Attempt } from '@quillmere/assessment-components/model';

/** An attempt as the overview reads it: with the student who owns it. */
export type OverviewAttempt = Pick<
  Attempt,
  'id' | 'assessmentId' | 'created' | 'submitted' | 'isMarkingComplete' | 'canRetry' | 'finalGrade' | 'maxMarks' | 'passMark'
> & { userId?: string; studentUserId?: string };

/** One column of the class progress: an assessment and each student's latest attempt. */
export interface AssessmentProgress {
  id: string;
  name: string;
  attempts: Record<string, OverviewAttempt | undefined>;
}

export type AttemptStatus = 'not-started' | 'returned' | 'not-satisfactory' | 'satisfactory' | 'marked' | 'to-mark' | 'in-progress';

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** The attempt with the greatest created time; the first of equal times wins. */
export function latestAttempt<T extends { created?: unknown }>(attempts: readonly T[]): T | undefined {
  let latest: T | undefined;
  let latestTime = -Infinity;
  for (const attempt of attempts) {
    const time = readTime(attempt.created);
    if (time > latestTime) {
      latest = attempt;
      latestTime = time;
    }
  }
  return latest;
}

/** Marked and handed back for another try. */
export const isReturned = (attempt: OverviewAttempt | undefined) => !!attempt?.isMarkingComplete && !!attempt.canRetry;

/** Whether a marked attempt's grade can be compared with its pass mark. */
export const hasGradeAndPassMark = (attempt: OverviewAttempt) => finite(attempt.finalGrade) && finite(attempt.passMark);

export function attemptStatus(attempt: OverviewAttempt | undefined): AttemptStatus {
  if (!attempt) return 'not-started';
  if (attempt.isMarkingComplete) {
    if (attempt.canRetry) return 'returned';
    if (hasGradeAndPassMark(attempt)) return attempt.finalGrade! < attempt.passMark! ? 'not-satisfactory' : 'satisfactory';
    return 'marked';
  }
  return attempt.submitted ? 'to-mark' : 'in-progress';
}

/** "7/10", or "7" when the marks possible are unknown; undefined without a grade. */
export function scoreText(attempt: OverviewAttempt | undefined): string | undefined {
  if (!attempt?.isMarkingComplete || !finite(attempt.finalGrade)) return undefined;
  const grade = formatMarks(attempt.finalGrade);
  return finite(attempt.maxMarks) && attempt.maxMarks > 0 ? `${grade}/${formatMarks(attempt.maxMarks)}` : grade;
}

export function attemptLabel(attempt: OverviewAttempt | undefined): string {
  switch (attemptStatus(attempt)) {
    case 'not-started':
      return 'Not started';
    case 'returned':
      return 'Returned';
    case 'to-mark':
      return 'Submitted';
    case 'in-progress':
      return 'In progress';
    default:
      return scoreText(attempt) ?? 'Marked';
  }
}

/** The words a status is read out as. */
export const STATUS_TEXT: Record<AttemptStatus, string> = {
  'not-started': 'Not started',
  returned: 'Returned',
  'not-satisfactory': 'Not yet satisfactory',
  satisfactory: 'Satisfactory',
  marked: 'Marked',
  'to-mark': 'To mark',
  'in-progress': 'In progress',
};

/** The mean percentage over the marked, not returned attempts with a grade out of positive marks. */
export function averageScore(attempts: ReadonlyArray<OverviewAttempt | undefined>): number | undefined {
  const shares = attempts
    .filter((a): a is OverviewAttempt => !!a?.isMarkingComplete && !a.canRetry && finite(a.finalGrade) && finite(a.maxMarks) && a.maxMarks > 0)
    .map((a) => (a.finalGrade! / a.maxMarks!) * 100);
  return shares.length === 0 ? undefined : Math.round(shares.reduce((sum, share) => sum + share, 0) / shares.length);
}

export interface ProgressSummary {
  /** Percentage of cells handed in or marked, returned ones not counted; undefined without cells. */
  submissionRate: number | undefined;
  averageScore: number | undefined;
  awaitingGrading: number;
  notStarted: number;
}

/** The figures over every cell of the table: each column against each student. */
export function summarizeProgress(columns: readonly AssessmentProgress[], studentIds: readonly string[]): ProgressSummary {
  const cells = columns.flatMap((column) => studentIds.map((id) => column.attempts[id]));
  const counted = cells.filter((a) => a && !isReturned(a) && (a.submitted || a.isMarkingComplete)).length;
  return {
    submissionRate: cells.length === 0 ? undefined : Math.round((100 * counted) / cells.length),
    averageScore: averageScore(cells),
    awaitingGrading: cells.filter((a) => a?.submitted && !a.isMarkingComplete).length,
    notStarted: cells.filter((a) => !a).length,
  };
}
