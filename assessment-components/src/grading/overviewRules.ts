import { formatMarks, readTime, type QuillmereAttempt } from '../model';
import { attemptPassed } from '../runtime/attemptRules';
import { percentOf } from './judgement';

export interface NumberedAttempt {
  attempt: QuillmereAttempt;
  /** Counted from the oldest, which is 1. */
  number: number;
}

/** A student's attempts numbered by creation time (the oldest 1) and listed newest first. */
export function numberedAttempts(attempts: readonly QuillmereAttempt[]): NumberedAttempt[] {
  return attempts
    .map((attempt, index) => ({ attempt, index, time: readTime(attempt.created) }))
    .sort((a, b) => a.time - b.time || a.index - b.index)
    .map(({ attempt }, index) => ({ attempt, number: index + 1 }))
    .reverse();
}

export type AttemptCellTone = 'passed' | 'notPassed' | 'awaitingGrade' | 'draft';

const isGraded = (attempt: QuillmereAttempt) => typeof attempt.finalGrade === 'number' && Number.isFinite(attempt.finalGrade);

/** The colour of an attempt's cell: green or red by its grade once graded, yellow while handed in without one, grey as a draft. */
export function attemptCellTone(attempt: QuillmereAttempt): AttemptCellTone {
  if (!attempt.submitted) return 'draft';
  if (!isGraded(attempt)) return 'awaitingGrade';
  return attemptPassed(attempt) ? 'passed' : 'notPassed';
}

const overviewDate = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', year: 'numeric' });

/** The lines of an attempt cell's tooltip: when it was handed in (or made) and its grade once graded. */
export function attemptTooltipLines(attempt: QuillmereAttempt): string[] {
  const lines = [
    attempt.submitted && attempt.submittedAt !== undefined
      ? `Submitted: ${overviewDate.format(readTime(attempt.submittedAt))}`
      : `Created: ${overviewDate.format(readTime(attempt.created))}`,
  ];
  if (isGraded(attempt)) {
    const max = attempt.maxMarks ?? 0;
    lines.push(`${formatMarks(attempt.finalGrade!)} / ${formatMarks(max)} marks (${percentOf(attempt.finalGrade!, max)}%)`);
  }
  return lines;
}

/** Whether the newest attempt may be sent back to the student: handed in and not yet marked. */
export const canRevertToDraft = (newest: QuillmereAttempt | undefined) => !!newest && newest.submitted && !newest.isMarkingComplete;

export type CreateAttemptState = { enabled: true } | { enabled: false; reason: 'Passed' | 'Limit' | 'inProgress' };

/** How many attempts the assessment allows (1 unless it says). */
export const allowedAttemptsOf = (attempt: Pick<QuillmereAttempt, 'allowedAttempts' | 'data'>) => {
  const allowed = attempt.allowedAttempts ?? (attempt.data as { allowedAttempts?: unknown } | undefined)?.allowedAttempts;
  return typeof allowed === 'number' && allowed > 0 ? allowed : 1;
};

/**
 * Whether a trainer may start a new attempt for the student: always without attempts; otherwise
 * the newest must be marked, must not have passed, and the attempt limit must leave room or the
 * trainer must have allowed another attempt.
 */
export function createAttemptState(attempts: readonly QuillmereAttempt[]): CreateAttemptState {
  const [newest] = numberedAttempts(attempts);
  if (!newest) return { enabled: true };
  if (!newest.attempt.isMarkingComplete) return { enabled: false, reason: 'inProgress' };
  if (attemptPassed(newest.attempt)) return { enabled: false, reason: 'Passed' };
  if (attempts.length < allowedAttemptsOf(newest.attempt) || newest.attempt.canRetry) return { enabled: true };
  return { enabled: false, reason: 'Limit' };
}
