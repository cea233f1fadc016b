import { practicalFieldsOf, type AttemptAnswer, type QuillmereAttempt } from '../model';
import type { ElementInstance } from '../elements/types';
import { judgementOf } from '../grading/judgement';
import { isAnswerFilled } from './answerContent';

/**
 * The answers a new attempt starts with: every satisfactory answer of the best earlier attempt
 * that has content, carried over and locked; and the template of every rich-text question that
 * got none, as a starting answer the student edits.
 */
export function buildAutofillAnswers(content: readonly ElementInstance[], bestAttempt: QuillmereAttempt | undefined, now = Date.now()): AttemptAnswer[] {
  const questions = practicalFieldsOf(content) as ElementInstance[];
  const byId = new Map(questions.map((question) => [question.id, question]));
  const carried: AttemptAnswer[] = [];
  for (const answer of bestAttempt?.answers ?? []) {
    const element = byId.get(answer.contentId);
    if (!element || judgementOf(answer.marks, element) !== 'satisfactory' || !isAnswerFilled(answer)) continue;
    if (carried.some((held) => held.contentId === answer.contentId)) continue;
    carried.push({
      id: `autofilled_${answer.contentId}_${now}`,
      contentId: answer.contentId,
      type: answer.type ?? element.type,
      answer: answer.answer,
      notes: answer.notes,
      marks: answer.marks,
      uploadIds: answer.uploadIds,
      answers: answer.answers,
      isAutofilled: true,
    } as AttemptAnswer);
  }
  const templates: AttemptAnswer[] = questions
    .filter((question) => question.type === 'RichTextField' || question.type === 'TextAreaField')
    .filter((question) => typeof question.extraAttributes?.defaultValue === 'string' && question.extraAttributes.defaultValue !== '')
    .filter((question) => !carried.some((answer) => answer.contentId === question.id))
    .map((question) => ({
      id: `default_${question.id}_${now}`,
      contentId: question.id,
      type: question.type,
      answer: question.extraAttributes.defaultValue,
      notes: '',
      uploadDocs: null,
      uploadIds: null,
      isAutofilled: false,
    }));
  return [...carried, ...templates];
}
