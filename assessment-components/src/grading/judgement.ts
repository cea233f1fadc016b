/**
 * Competency grading is a judgement: an answer is satisfactory when it got the question's full
 * marks or at least its pass mark, not yet satisfactory with any other marks, and unmarked
 * without marks. Every colour, badge and toggle that shows a question's outcome asks here.
 */
export type Judgement = 'unmarked' | 'satisfactory' | 'notYetSatisfactory';

export interface JudgedElement {
  maxMarks?: number | null;
  passMark?: number | null;
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export function judgementOf(marks: number | null | undefined, element: JudgedElement): Judgement {
  if (!finite(marks)) return 'unmarked';
  if (finite(element.maxMarks) && marks === element.maxMarks) return 'satisfactory';
  if (marks >= (finite(element.passMark) ? element.passMark : 1)) return 'satisfactory';
  return 'notYetSatisfactory';
}

/** `part` as a share of `whole`; nothing of nothing is 0, never NaN. */
export function shareOf(part: number, whole: number): number {
  if (!finite(part) || !finite(whole) || whole <= 0) return 0;
  return part / whole;
}

/** A whole percentage of `part` in `whole`, 0 when there is no whole. */
export function percentOf(part: number, whole: number): number {
  return Math.round(shareOf(part, whole) * 100);
}
