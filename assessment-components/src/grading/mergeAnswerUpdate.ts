import type { AttemptAnswer } from '../model';
import type { AnswerUpdate } from '../elements/types';

/** The fields a marking view may change on an answer. */
export const ANSWER_UPDATE_KEYS = [
  'marks',
  'criterionResults',
  'notes',
  'annotations',
  'plagiarismReport',
  'uploadIds',
  'feedbackDocumentIds',
  'uploadDocs',
] as const;

const has = (record: object | undefined, key: string) => record !== undefined && Object.prototype.hasOwnProperty.call(record, key);

/** The id of an answer made from an update that names none of its own yet. */
export const newAnswerId = (contentId: string, now = Date.now()) => `answer_${contentId}_${now}`;

/**
 * The answer after a marker's update: a copy of the stored one with the update's `contentId`,
 * and for each changeable field the value the update (or its `resolve`, given the stored answer)
 * names, else the stored value, else null. An answer not stored yet also takes the update's
 * `answer` (null when it has none) and starts with an empty list of uploads; a stored criterion
 * takes the `answer` its marker sends.
 */
export function mergeAnswerUpdate(stored: AttemptAnswer | undefined, update: AnswerUpdate): AttemptAnswer {
  const resolved = update.resolve ? update.resolve(stored) : undefined;
  const next: Record<string, unknown> = { ...(stored ?? {}), contentId: update.contentId };
  for (const key of ANSWER_UPDATE_KEYS) {
    if (has(resolved, key)) next[key] = (resolved as Record<string, unknown>)[key];
    else if (has(update, key)) next[key] = update[key];
    else next[key] = has(stored, key) ? (stored as Record<string, unknown>)[key] : null;
  }
  // A criterion is answered by its marker alone: the judgement is its answer, so the marker's
  // record replaces it. Every other answer is the student's, which no marking view changes.
  if (stored && (update.type ?? stored.type) === 'CriterionField' && has(update, 'answer')) next.answer = update.answer;
  if (!stored) {
    next.id = update.id && !update.id.startsWith('temp:') ? update.id : newAnswerId(update.contentId);
    if (update.type !== undefined) next.type = update.type;
    next.answer = has(resolved, 'answer') ? resolved!.answer : has(update, 'answer') ? update.answer : null;
    if (!has(resolved, 'uploadIds') && !has(update, 'uploadIds')) next.uploadIds = [];
    next.isAutofilled = false;
  }
  return next as AttemptAnswer;
}
