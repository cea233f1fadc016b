import { newestFirst, readTime, type QuillmereAttempt } from '../model';
import { judgementOf } from '../grading/judgement';

/** Whether a marked attempt reached its pass mark. */
export function attemptPassed(attempt: Pick<QuillmereAttempt, 'finalGrade' | 'passMark' | 'maxMarks'>): boolean {
  if (typeof attempt.finalGrade !== 'number' || typeof attempt.passMark !== 'number') return false;
  return judgementOf(attempt.finalGrade, { passMark: attempt.passMark, maxMarks: attempt.maxMarks }) === 'satisfactory';
}

export type AssessmentKind = 'traditional' | 'checklist' | (string & {}) | undefined;

/**
 * Whether the student may start an attempt: the assessment's kind is known and is not a checklist,
 * and either there is no attempt yet, or none passed, the newest is marked, and the limit of the
 * newest is not used up or the trainer returned it.
 */
export function canStartAttempt(attempts: readonly QuillmereAttempt[], kind: AssessmentKind): boolean {
  if (kind === undefined || kind === 'checklist') return false;
  if (attempts.length === 0) return true;
  if (attempts.some(attemptPassed)) return false;
  const [newest] = newestFirst(attempts);
  if (!newest.isMarkingComplete) return false;
  const allowed = typeof newest.allowedAttempts === 'number' && newest.allowedAttempts > 0 ? newest.allowedAttempts : 1;
  return attempts.length < allowed || newest.canRetry === true;
}

/** The attempt whose satisfactory answers a new attempt carries over: the most recently handed-in marked one. */
export function bestAttemptForAutofill(attempts: readonly QuillmereAttempt[]): QuillmereAttempt | undefined {
  return attempts
    .filter((attempt) => attempt.submitted && attempt.isMarkingComplete && attempt.submittedAt !== undefined && attempt.submittedAt !== null)
    .reduce<QuillmereAttempt | undefined>((best, attempt) => (!best || readTime(attempt.submittedAt) > readTime(best.submittedAt) ? attempt : best), undefined);
}

/** The earlier attempt the form shows previous answers and instructions from: the newest marked one other than this. */
export function bestEarlierAttempt(attempts: readonly QuillmereAttempt[], currentId: string | undefined): QuillmereAttempt | undefined {
  return newestFirst(attempts).find((attempt) => attempt.isMarkingComplete && attempt.id !== currentId);
}

export type MainCard =
  | { kind: 'continue'; attempt: QuillmereAttempt; number: number; blocked: boolean }
  | { kind: 'waiting'; attempt: QuillmereAttempt; number: number }
  | { kind: 'completed'; attempt: QuillmereAttempt; number: number }
  | { kind: 'start'; canStart: boolean };

/** The card the attempts screen leads with, and the number of each attempt counted from the oldest. */
export function mainCardOf(attempts: readonly QuillmereAttempt[], canStart: boolean): MainCard {
  const sorted = newestFirst(attempts);
  const numberOf = (attempt: QuillmereAttempt) => sorted.length - sorted.indexOf(attempt);
  const draft = sorted.find((attempt) => !attempt.submitted);
  if (draft) return { kind: 'continue', attempt: draft, number: numberOf(draft), blocked: sorted.some(attemptPassed) };
  const [newest] = sorted;
  if (newest?.submitted && !newest.isMarkingComplete) return { kind: 'waiting', attempt: newest, number: numberOf(newest) };
  if (newest && attemptPassed(newest)) return { kind: 'completed', attempt: newest, number: numberOf(newest) };
  return { kind: 'start', canStart };
}

/** The badge of a listed attempt. */
export function attemptBadge(attempt: QuillmereAttempt): 'Satisfactory' | 'Not Yet Satisfactory' | 'Submitted' | 'Draft' {
  if (typeof attempt.finalGrade === 'number' && typeof attempt.passMark === 'number' && attempt.passMark !== 0) {
    return attemptPassed(attempt) ? 'Satisfactory' : 'Not Yet Satisfactory';
  }
  return attempt.submitted ? 'Submitted' : 'Draft';
}

const US_TIME = new Intl.DateTimeFormat('en-US', { year: 'numeric', month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });

/**
 * A time on an attempt in US English. The locale is named rather than taken from the web view,
 * which reports "C" when the system gives it no language.
 */
export function formatAttemptTime(value: unknown): string {
  const time = readTime(value);
  return time > 0 ? US_TIME.format(new Date(time)) : '';
}
