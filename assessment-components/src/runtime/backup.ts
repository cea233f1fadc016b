import { format } from 'date-fns';
import { FIELD_GROUP_TYPE, type QuillmereAttempt } from '../model';
import type { ElementInstance, FormElementDefinition } from '../elements/types';
import { hasContent } from './answerContent';
import { fitsAnswerShape, formElementsOf, type FormValues } from './formAnswers';

type Registry = Partial<Record<string, FormElementDefinition>>;

export const INVALID_BACKUP = 'Failed to read backup file. Invalid file format.';
export const OTHER_USERS_BACKUP = 'This backup file belongs to a different user and cannot be restored here.';

export interface BackupAnswer {
  contentId: string;
  type: string;
  answer: unknown;
}

export interface AnswerBackup {
  version: 1;
  exportedAt: string;
  attemptId: string | null;
  moodleUserId: string | number | null;
  answers: BackupAnswer[];
}

/**
 * The student who owns an attempt. This program's attempts name the owner in `studentUserId`
 * (or `userId`) and carry 0 in `moodleUserId`; that number counts only when neither is there.
 */
export function attemptOwnerId(attempt: Pick<QuillmereAttempt, 'studentUserId' | 'userId' | 'moodleUserId'> | undefined): string | null {
  const named = [attempt?.studentUserId, attempt?.userId].find((id) => typeof id === 'string' && id.trim() !== '');
  if (named) return named;
  const number = attempt?.moodleUserId;
  return number === undefined || number === null || number === 0 || number === '' || number === '0' ? null : String(number);
}

/** The backup of the form's values: one entry per question, then one per student-choice section. */
export function buildBackup(
  content: readonly ElementInstance[],
  values: FormValues,
  attempt: QuillmereAttempt | undefined,
  registry: Registry,
  now = new Date(),
): AnswerBackup {
  const elements = formElementsOf(content, registry);
  const questions = elements.filter((element) => element.type !== FIELD_GROUP_TYPE);
  const sections = elements.filter((element) => element.type === FIELD_GROUP_TYPE);
  return {
    version: 1,
    exportedAt: now.toISOString(),
    attemptId: attempt?.id ?? null,
    moodleUserId: attemptOwnerId(attempt),
    answers: [
      ...questions.map((element) => ({ contentId: element.id, type: element.type, answer: hasContent(values[element.id]) ? values[element.id] : null })),
      ...sections.map((element) => ({ contentId: element.id, type: element.type, answer: Array.isArray(values[element.id]) ? values[element.id] : [] })),
    ],
  };
}

export const backupFileName = (now = new Date()) => `assessment-backup-${format(now, 'yyyy-MM-dd')}.json`;

export const backupText = (backup: unknown) => JSON.stringify(backup, null, 2);

/** Reads a backup file; anything but JSON with a list of answers is refused. */
export function parseBackup(text: string): AnswerBackup {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(INVALID_BACKUP);
  }
  if (!parsed || typeof parsed !== 'object' || !Array.isArray((parsed as { answers?: unknown }).answers)) throw new Error(INVALID_BACKUP);
  const backup = parsed as AnswerBackup;
  backup.answers = backup.answers.filter(
    (entry): entry is BackupAnswer => !!entry && typeof entry === 'object' && typeof (entry as BackupAnswer).contentId === 'string',
  );
  return backup;
}

/** Refuses a backup made for another student; a file or attempt that names nobody is accepted. */
export function checkBackupOwner(backup: AnswerBackup, attempt: QuillmereAttempt | undefined): void {
  const fileOwner = backup.moodleUserId;
  if (fileOwner === null || fileOwner === undefined || fileOwner === 0 || fileOwner === '' || fileOwner === '0') return;
  const owner = attemptOwnerId(attempt);
  if (owner !== null && String(fileOwner) !== owner) throw new Error(OTHER_USERS_BACKUP);
}

/**
 * The values a restore sets: backup answers of a question or student-choice section of this
 * form, with a value, not carried over from an earlier attempt, and of the element's shape.
 */
export function restorePlan(
  backup: AnswerBackup,
  content: readonly ElementInstance[],
  locked: ReadonlySet<string>,
  registry: Registry,
): Array<{ element: ElementInstance; value: unknown }> {
  const elements = new Map(formElementsOf(content, registry).map((element) => [element.id, element]));
  const plan: Array<{ element: ElementInstance; value: unknown }> = [];
  const taken = new Set<string>();
  for (const entry of backup.answers) {
    const element = elements.get(entry.contentId);
    if (!element || taken.has(element.id) || locked.has(element.id)) continue;
    if (entry.answer === null || entry.answer === undefined) continue;
    if (!fitsAnswerShape(registry, element, entry.answer)) continue;
    taken.add(element.id);
    plan.push({ element, value: entry.answer });
  }
  return plan;
}
