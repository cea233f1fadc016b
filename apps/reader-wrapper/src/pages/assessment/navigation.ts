import type { NavigateOptions, NavigateTarget } from '@quillmere/assessment-components';

/** Where a screen's navigation goes: a step in history, or a path with its history state. */
export type Resolved = { delta: number } | { path: string; state?: unknown; replace?: boolean };

export type AttemptMode = 'new' | 'edit';

const enc = encodeURIComponent;

/** The path of a target given as text or as its parts. */
export function targetPath(target: Exclude<NavigateTarget, number>): string {
  if (typeof target === 'string') return target;
  return `${target.pathname ?? ''}${target.search ?? ''}${target.hash ?? ''}`;
}

const withMode = (state: unknown, mode: AttemptMode) => ({ ...(typeof state === 'object' && state !== null ? state : {}), assessmentAttemptMode: mode });

const replaceOf = (options: NavigateOptions | undefined) => (options?.replace ? { replace: true } : {});

/**
 * The student's attempts: the history state says whether the target is the attempt just created
 * ("new") or another one ("edit"); the page label reads it.
 */
export function studentSelectionTarget(target: NavigateTarget, options: NavigateOptions | undefined, createdAttemptId: string | undefined): Resolved {
  if (typeof target === 'number') return { delta: target };
  const path = targetPath(target);
  const mode: AttemptMode = createdAttemptId !== undefined && path === `/attempt/${createdAttemptId}` ? 'new' : 'edit';
  return { path, state: withMode(options?.state, mode), ...replaceOf(options) };
}

/** One attempt: the screen's own root is the assessment's page. */
export function attemptPageTarget(target: NavigateTarget, options: NavigateOptions | undefined, assessmentId: string): Resolved {
  if (typeof target === 'number') return { delta: target };
  const path = targetPath(target);
  return { path: path === '/' ? `/assessment/${enc(assessmentId)}` : path, state: options?.state, ...replaceOf(options) };
}

const FORM_PATH = /^\/users\/([^/]+)\/attempts\/([^/]+)\/form$/;

/**
 * The trainer's grading overview: its paths are placed under the assessment's grading address; a
 * student's attempt form says whether it is the attempt just created.
 */
export function gradingOverviewTarget(
  target: NavigateTarget,
  options: NavigateOptions | undefined,
  assessmentId: string,
  createdAttemptId: string | undefined,
): Resolved {
  if (typeof target === 'number') return { delta: target };
  const path = targetPath(target);
  const full = `/assessment/${enc(assessmentId)}/grade${path === '/' ? '' : path}`;
  const form = FORM_PATH.exec(path.split(/[?#]/)[0]);
  if (!form) return { path: full, ...replaceOf(options) };
  const mode: AttemptMode = createdAttemptId !== undefined && decodeURIComponent(form[2]) === createdAttemptId ? 'new' : 'edit';
  return { path: full, state: { assessmentAttemptMode: mode }, ...replaceOf(options) };
}

/** The trainer's preview: its root is the assessment's page. */
export function previewTarget(target: NavigateTarget, options: NavigateOptions | undefined, assessmentId: string): Resolved {
  return attemptPageTarget(target, options, assessmentId);
}

/** The frame's page label for a path, unless the page gives its own. */
export function pageLabelFor(pathname: string, state: unknown, ownLabel?: string): string {
  if (ownLabel) return ownLabel;
  if (pathname.includes('student-report')) return 'Student report';
  if (pathname.endsWith('/preview/form')) return 'Preview';
  if (/\/grade\/users\/[^/]+\/attempts\/[^/]+\/form$/.test(pathname)) {
    return (state as { assessmentAttemptMode?: unknown } | null)?.assessmentAttemptMode === 'new' ? 'New Attempt' : 'Edit Attempt';
  }
  if (pathname.includes('/grade/')) return 'Grading';
  if (pathname.startsWith('/attempt/')) return 'Attempt';
  return 'Assessment';
}

/** A student's label on the attempt page, from the attempt's state. */
export function studentAttemptLabel(attempt: { submitted?: boolean; isMarkingComplete?: boolean } | undefined, state: unknown): string {
  if (!attempt) return 'Attempt';
  if (attempt.isMarkingComplete) return 'View Feedback';
  if (attempt.submitted) return 'Submitted Attempt';
  if ((state as { assessmentAttemptMode?: unknown } | null)?.assessmentAttemptMode === 'new') return 'New Attempt';
  return 'Continue Attempt';
}

export const gradePath = (assessmentId: string, studentId: string, attemptId: string) =>
  `/assessment/${enc(assessmentId)}/grade/users/${enc(studentId)}/attempts/${enc(attemptId)}`;

export const assessmentPath = (assessmentId: string) => `/assessment/${enc(assessmentId)}`;

export const attemptPath = (attemptId: string) => `/attempt/${enc(attemptId)}`;
