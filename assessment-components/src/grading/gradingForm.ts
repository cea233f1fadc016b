import { format } from 'date-fns';
import { z, type ZodType } from 'zod';
import { practicalFieldsOf, type AttemptAnswer, type QuillmereAttempt } from '../model';
import type { ElementInstance } from '../elements/types';
import { unselectedQuestionIds } from '../sections/sectionRules';
import type { AttemptUpdates } from '../screens/types';
import { mergeAnswerUpdate } from './mergeAnswerUpdate';

/** A question's marking in the grading form. */
export interface QuestionGrade {
  marks: number | null;
  notes: string | null;
}

export type OfflineResult = 'S' | 'NYS';

/**
 * The grading form of one attempt: each question's marking under its element id, beside the
 * attempt's own fields. Element ids are server or client identifiers (hex or UUID), never one of
 * the three names below and never holding a dot, which the form library would read as a path.
 */
export type GradingFormValues = Record<string, unknown> & {
  canRetry: boolean;
  notes: string;
  offlineDocumentResult?: OfflineResult | '';
};

export const MIN_FEEDBACK_LENGTH = 8;
export const MARKS_REQUIRED = 'Marks are required for this question';
export const FEEDBACK_TOO_SHORT = 'Minimum 8 characters';
export const RESULT_REQUIRED = 'Assessment result is required';

/** The general feedback as a reader sees its length: tags and "&nbsp;" as blanks, the ends trimmed. */
export function feedbackText(html: string | null | undefined): string {
  return (html ?? '').replace(/<[^>]*>/g, ' ').replace(/&nbsp;/g, ' ').trim();
}

export const isFeedbackLongEnough = (html: string | null | undefined) => feedbackText(html).length >= MIN_FEEDBACK_LENGTH;

const isGrade = (value: unknown): value is QuestionGrade => !!value && typeof value === 'object' && !Array.isArray(value);

/** The question's marking in the form, when it has one. */
export function gradeOf(values: Record<string, unknown>, contentId: string): QuestionGrade | undefined {
  const value = values[contentId];
  if (!isGrade(value)) return undefined;
  const { marks, notes } = value as Partial<QuestionGrade>;
  return { marks: typeof marks === 'number' && Number.isFinite(marks) ? marks : null, notes: typeof notes === 'string' ? notes : null };
}

/** Every stored answer by element id, the answers nested in a group's answer included (the outer one wins). */
export function storedAnswersById(answers: readonly AttemptAnswer[] | undefined): Map<string, AttemptAnswer> {
  const byId = new Map<string, AttemptAnswer>();
  const visit = (list: readonly AttemptAnswer[] | undefined) => {
    for (const answer of list ?? []) {
      if (answer && typeof answer.contentId === 'string' && !byId.has(answer.contentId)) byId.set(answer.contentId, answer);
    }
    for (const answer of list ?? []) if (answer?.answers) visit(answer.answers);
  };
  visit(answers);
  return byId;
}

type GradedAttempt = Pick<QuillmereAttempt, 'id' | 'content' | 'answers' | 'notes' | 'canRetry' | 'completedOfflineDocuments' | 'offlineDocumentResult'>;

const contentOf = (attempt: Pick<QuillmereAttempt, 'content'>) => (attempt.content ?? []) as unknown as ElementInstance[];

export const hasOfflineSubmission = (attempt: Pick<QuillmereAttempt, 'completedOfflineDocuments'> | undefined) =>
  (attempt?.completedOfflineDocuments?.length ?? 0) > 0;

/** The questions the student did not choose in the attempt's student-choice sections. */
export const unchosenQuestionsOf = (attempt: Pick<QuillmereAttempt, 'content' | 'answers'>) =>
  unselectedQuestionIds(contentOf(attempt), storedAnswersById(attempt.answers));

/**
 * The form's starting values: each answered question's stored marks and notes; a question the
 * student did not choose starts at 0 marks unless it has marks, so that it never holds back the
 * completion; any other question without a stored answer starts empty.
 */
export function gradingFormDefaults(attempt: GradedAttempt): GradingFormValues {
  const stored = storedAnswersById(attempt.answers);
  const unchosen = unchosenQuestionsOf(attempt);
  const values: GradingFormValues = { canRetry: attempt.canRetry ?? false, notes: attempt.notes ?? '' };
  for (const element of practicalFieldsOf(contentOf(attempt))) {
    const answer = stored.get(element.id);
    const marks = typeof answer?.marks === 'number' ? answer.marks : null;
    if (answer) values[element.id] = { marks: marks ?? (unchosen.has(element.id) ? 0 : null), notes: answer.notes ?? null };
    else if (unchosen.has(element.id)) values[element.id] = { marks: 0, notes: null };
  }
  if (hasOfflineSubmission(attempt)) values.offlineDocumentResult = attempt.offlineDocumentResult ?? '';
  return values;
}

export interface GradingSchemaOptions {
  /** Every question of the attempt, in position order. */
  questionIds: readonly string[];
  /** The questions the student did not choose: they need a value but no marks. */
  unchosenIds?: ReadonlySet<string>;
  /** A paper submission: a result instead of per-question marks. */
  offline?: boolean;
}

const questionGradeSchema = z.object(
  { marks: z.number().nullable(), notes: z.string().nullable() },
  { error: MARKS_REQUIRED },
);

/**
 * The checks that completing marking applies to the form. Every question must have a value, and
 * every question the student chose must have marks; a paper submission needs a result instead.
 * General feedback needs eight visible characters either way.
 */
export function gradingFormSchema({ questionIds, unchosenIds = new Set(), offline = false }: GradingSchemaOptions): ZodType<GradingFormValues> {
  const shape: Record<string, ZodType> = {
    canRetry: z.boolean().default(false),
    notes: z.string().default('').refine(isFeedbackLongEnough, { message: FEEDBACK_TOO_SHORT }),
    offlineDocumentResult: offline
      ? z.enum(['S', 'NYS'], { error: RESULT_REQUIRED })
      : z.union([z.enum(['S', 'NYS']), z.literal('')]).optional(),
  };
  if (!offline) for (const id of questionIds) shape[id] = questionGradeSchema;
  return z.looseObject(shape).superRefine(
    (values, context) => {
      if (offline) return;
      for (const id of questionIds) {
        if (unchosenIds.has(id)) continue;
        const grade = (values as Record<string, unknown>)[id];
        if (isGrade(grade) && (grade as Partial<QuestionGrade>).marks === null) context.addIssue({ code: 'custom', path: [id, 'marks'], message: MARKS_REQUIRED });
      }
    },
    // Missing marks are reported even while the feedback is too short, so one press shows all.
    { when: (payload) => typeof payload.value === 'object' && payload.value !== null },
  ) as unknown as ZodType<GradingFormValues>;
}

export interface CompletionCheck {
  ok: boolean;
  /** Questions that fail, in position order; the first is the one to show. */
  failingQuestionIds: string[];
  missingMarks: boolean;
  feedbackTooShort: boolean;
  resultMissing: boolean;
  /** Each failing field's message by its form name ("<id>.marks", "notes", ...). */
  errors: Record<string, string>;
}

/** Whether the form may complete the marking, and what to show when it may not. */
export function checkCompletion(options: GradingSchemaOptions, values: Record<string, unknown>): CompletionCheck {
  const result = gradingFormSchema(options).safeParse(values);
  const errors: Record<string, string> = {};
  for (const issue of result.success ? [] : result.error.issues) {
    const name = issue.path.map(String).join('.');
    if (!(name in errors)) errors[name] = issue.message;
  }
  const failing = new Set(Object.keys(errors).map((name) => name.split('.')[0]));
  const failingQuestionIds = options.questionIds.filter((id) => failing.has(id));
  return {
    ok: result.success,
    failingQuestionIds,
    missingMarks: failingQuestionIds.length > 0,
    feedbackTooShort: 'notes' in errors,
    resultMissing: 'offlineDocumentResult' in errors,
    errors,
  };
}

/**
 * The stored answers with the form's marking, then the questions the form marked that have no
 * stored answer yet (their own save failed), added as a marker's update would add them. Without
 * the second part those marks would silently be lost.
 */
function gradedAnswers(fresh: Pick<QuillmereAttempt, 'content' | 'answers'>, values: Record<string, unknown>, unchosen: ReadonlySet<string>, completing: boolean): AttemptAnswer[] {
  const answers = (fresh.answers ?? []).map((answer) => {
    const grade = gradeOf(values, answer.contentId);
    if (!grade) return completing ? { ...answer, annotations: answer.annotations ?? null } : answer;
    const marks = grade.marks === null && completing && unchosen.has(answer.contentId) ? 0 : grade.marks;
    return completing ? { ...answer, marks, notes: grade.notes, annotations: answer.annotations ?? null } : { ...answer, marks, notes: grade.notes };
  });
  const stored = storedAnswersById(fresh.answers);
  for (const element of practicalFieldsOf(contentOf(fresh))) {
    const grade = gradeOf(values, element.id);
    if (!grade || stored.has(element.id)) continue;
    const notes = grade.notes && grade.notes.trim() !== '' ? grade.notes : null;
    // An unchosen question's starting 0 is implied; storing it would invent an answer.
    if (unchosen.has(element.id) && !grade.marks && notes === null) continue;
    if (grade.marks === null && notes === null) continue;
    answers.push(mergeAnswerUpdate(undefined, { contentId: element.id, type: element.type, marks: grade.marks, notes: grade.notes }));
  }
  return answers;
}

const offlineResultOf = (values: Record<string, unknown>): OfflineResult | undefined =>
  values.offlineDocumentResult === 'S' || values.offlineDocumentResult === 'NYS' ? values.offlineDocumentResult : undefined;

/** The one update that completes the marking (action "graded"), made from the attempt as read just now. */
export function completionUpdates(fresh: Pick<QuillmereAttempt, 'content' | 'answers'>, values: Record<string, unknown>): AttemptUpdates {
  const updates: AttemptUpdates = {
    answers: gradedAnswers(fresh, values, unchosenQuestionsOf(fresh), true),
    isMarkingComplete: true,
    canRetry: values.canRetry === true,
    notes: typeof values.notes === 'string' ? values.notes : '',
  };
  const result = offlineResultOf(values);
  if (result) updates.offlineDocumentResult = result;
  return updates;
}

/** "Retry saving": every answer with the form's marking, the retry decision and the general feedback. */
export function retrySavingUpdates(fresh: Pick<QuillmereAttempt, 'content' | 'answers'>, values: Record<string, unknown>): AttemptUpdates {
  return {
    answers: gradedAnswers(fresh, values, unchosenQuestionsOf(fresh), false),
    canRetry: values.canRetry === true,
    notes: typeof values.notes === 'string' ? values.notes : '',
  };
}

export const INVALID_GRADING_BACKUP = 'Failed to read backup file. Invalid file format.';
export const OTHER_ATTEMPTS_BACKUP = "This backup file belongs to a different student's attempt and cannot be restored here.";

export interface GradingBackupAnswer {
  contentId: string;
  marks: number | null;
  notes: string | null;
}

export interface GradingBackup {
  version: 1;
  exportedAt: string;
  attemptId: string | null;
  type: 'grading';
  answers: GradingBackupAnswer[];
  overallNotes: string;
  canRetry: boolean;
  offlineDocumentResult: OfflineResult | null;
}

/** What a restore takes from a backup file; the general fields only when the file has them. */
export interface RestorableBackup {
  attemptId: string | null;
  exportedAt?: string;
  answers: GradingBackupAnswer[];
  overallNotes?: string;
  canRetry?: boolean;
  offlineDocumentResult?: OfflineResult;
}

export const gradingBackupFileName = (now = new Date()) => `grading-backup-${format(now, 'yyyy-MM-dd')}.json`;

/**
 * The marker's work so far: one entry per stored answer with the form's marking winning, and one
 * per question marked in the form whose own save has not reached the server.
 */
export function buildGradingBackup(attempt: Pick<QuillmereAttempt, 'id' | 'content' | 'answers'> | undefined, values: Record<string, unknown>, now = new Date()): GradingBackup {
  const answers = attempt ? gradedAnswers(attempt, values, unchosenQuestionsOf(attempt), false) : [];
  return {
    version: 1,
    exportedAt: now.toISOString(),
    attemptId: attempt?.id ?? null,
    type: 'grading',
    answers: answers.map((answer) => ({ contentId: answer.contentId, marks: answer.marks ?? null, notes: answer.notes ?? null })),
    overallNotes: typeof values.notes === 'string' ? values.notes : '',
    canRetry: values.canRetry === true,
    offlineDocumentResult: offlineResultOf(values) ?? null,
  };
}

/**
 * Reads a grading backup for the attempt being marked. Anything but a grading backup with a list
 * of answers is refused (a student's answer backup has no marks and would clear them), as is the
 * backup of another attempt.
 */
export function parseGradingBackup(text: string, currentAttemptId: string | undefined): RestorableBackup {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(INVALID_GRADING_BACKUP);
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) throw new Error(INVALID_GRADING_BACKUP);
  const file = parsed as Record<string, unknown>;
  if (!Array.isArray(file.answers) || file.type !== 'grading') throw new Error(INVALID_GRADING_BACKUP);
  if (typeof file.attemptId === 'string' && file.attemptId !== currentAttemptId) throw new Error(OTHER_ATTEMPTS_BACKUP);
  const answers = (file.answers as unknown[])
    .filter((entry): entry is Record<string, unknown> => !!entry && typeof entry === 'object' && typeof (entry as { contentId?: unknown }).contentId === 'string')
    .map((entry) => ({
      contentId: entry.contentId as string,
      marks: typeof entry.marks === 'number' && Number.isFinite(entry.marks) ? entry.marks : null,
      notes: typeof entry.notes === 'string' ? entry.notes : null,
    }));
  const backup: RestorableBackup = { attemptId: typeof file.attemptId === 'string' ? file.attemptId : null, answers };
  if (typeof file.exportedAt === 'string') backup.exportedAt = file.exportedAt;
  if (typeof file.overallNotes === 'string') backup.overallNotes = file.overallNotes;
  if (typeof file.canRetry === 'boolean') backup.canRetry = file.canRetry;
  if (file.offlineDocumentResult === 'S' || file.offlineDocumentResult === 'NYS') backup.offlineDocumentResult = file.offlineDocumentResult;
  return backup;
}

/**
 * The form after a restore: each backed-up question of this attempt takes its marks and its notes
 * (or ""), and the general fields take the backup's when it has them. Nothing reaches the server
 * until the next save or the completion.
 */
export function restoreGradingValues(
  values: GradingFormValues,
  backup: RestorableBackup,
  questionIds: ReadonlySet<string>,
): { values: GradingFormValues; restored: number } {
  const next: GradingFormValues = { ...values };
  let restored = 0;
  for (const answer of backup.answers) {
    if (!questionIds.has(answer.contentId)) continue;
    next[answer.contentId] = { marks: answer.marks, notes: answer.notes ?? '' };
    restored += 1;
  }
  if (backup.overallNotes !== undefined) next.notes = backup.overallNotes;
  if (backup.canRetry !== undefined) next.canRetry = backup.canRetry;
  if (backup.offlineDocumentResult !== undefined) next.offlineDocumentResult = backup.offlineDocumentResult;
  return { values: next, restored };
}
