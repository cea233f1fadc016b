import type { AttemptAnswer } from '../model';

// Media and embedded content count as an answer even without any text around them.
const MEDIA_TAG = /<(img|video|audio|iframe|embed|object)\b/i;

/** The text of HTML with its tags dropped and its entities for blanks read as blanks. */
function visibleText(html: string): string {
  return html
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;|&#160;|&#xa0;/gi, ' ')
    .trim();
}

/**
 * Whether a value holds something the student put there: a string with media or with text once
 * its tags are stripped; any number; a true boolean; a list or map with a member that has content.
 */
export function hasContent(value: unknown): boolean {
  if (value === null || value === undefined) return false;
  if (typeof value === 'string') return MEDIA_TAG.test(value) || visibleText(value) !== '';
  if (typeof value === 'number') return true;
  if (typeof value === 'boolean') return value;
  if (Array.isArray(value)) return value.some(hasContent);
  if (typeof value === 'object') return Object.values(value as Record<string, unknown>).some(hasContent);
  return false;
}

/** Whether a saved answer is filled: its value has content, it has uploads, or a nested answer is filled. */
export function isAnswerFilled(answer: Pick<AttemptAnswer, 'answer' | 'uploadIds' | 'answers'> | undefined): boolean {
  if (!answer) return false;
  if (hasContent(answer.answer)) return true;
  if (Array.isArray(answer.uploadIds) && answer.uploadIds.length > 0) return true;
  return (answer.answers ?? []).some(isAnswerFilled);
}
