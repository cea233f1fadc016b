import { isDisplayType, questionNumberOf, readTime, type AttemptAnswer, type ContentNode, type QuillmereAttempt } from '../model';
import { judgementOf, type JudgedElement } from '../grading/judgement';
import { storedAnswersById } from '../grading/gradingForm';

/** The attempts oldest first, and the question tree and first number of the oldest one's copy. */
export function reportBasis(attempts: readonly QuillmereAttempt[]) {
  const oldestFirst = attempts
    .map((attempt, index) => ({ attempt, index, time: readTime(attempt.created) }))
    .sort((a, b) => a.time - b.time || a.index - b.index)
    .map(({ attempt }) => attempt);
  const [oldest] = oldestFirst;
  const start = (oldest?.data as { startingQuestionNumber?: unknown } | undefined)?.startingQuestionNumber;
  return {
    attempts: oldestFirst,
    content: (oldest?.content ?? []) as unknown as ContentNode[],
    startingQuestionNumber: typeof start === 'number' && Number.isInteger(start) && start > 0 ? start : 1,
  };
}

export const answerIn = (attempt: Pick<QuillmereAttempt, 'answers'>, contentId: string): AttemptAnswer | undefined =>
  storedAnswersById(attempt.answers).get(contentId);

/**
 * The attempts a question of the report shows: in order up to and including the first whose
 * answer passed the question; all of them when none did.
 */
export function attemptsShownFor<A extends Pick<QuillmereAttempt, 'answers'>>(question: { id: string } & JudgedElement, oldestFirst: readonly A[]): A[] {
  const passed = oldestFirst.findIndex((attempt) => judgementOf(answerIn(attempt, question.id)?.marks, question) === 'satisfactory');
  return passed < 0 ? [...oldestFirst] : oldestFirst.slice(0, passed + 1);
}

/** The answers of a group and of everything inside it, as one attempt stored them. */
function answersWithin(attempt: Pick<QuillmereAttempt, 'answers'>, element: ContentNode): AttemptAnswer[] {
  const found: AttemptAnswer[] = [];
  const visit = (node: ContentNode) => {
    const answer = answerIn(attempt, node.id);
    if (answer) found.push(answer);
    for (const child of node.content ?? []) visit(child);
  };
  visit(element);
  return found;
}

/** One attempt's part of a report card: its number counted from the oldest attempt, and its answer. */
export interface ReportCardAttempt<A> {
  attempt: A;
  number: number;
  answer: AttemptAnswer | undefined;
}

export interface ReportCard<N, A> {
  element: N;
  number: string | null;
  attempts: ReportCardAttempt<A>[];
}

/**
 * The cards of the on-screen report: one per top-level element that is not a display element and
 * that `hasReview` accepts, each with the attempts shown for it that answered it (for a group, that
 * answered anything inside it).
 */
export function reportCards<N extends ContentNode & JudgedElement, A extends Pick<QuillmereAttempt, 'answers'>>(
  content: readonly N[],
  oldestFirst: readonly A[],
  startingQuestionNumber: number,
  hasReview: (element: N) => boolean,
): ReportCard<N, A>[] {
  const numberOf = new Map(oldestFirst.map((attempt, index) => [attempt, index + 1]));
  return content
    .filter((element) => !isDisplayType(element.type) && hasReview(element))
    .map((element) => ({
      element,
      number: questionNumberOf(content, element.id, startingQuestionNumber),
      attempts: attemptsShownFor(element, oldestFirst)
        .filter((attempt) => answersWithin(attempt, element).length > 0)
        .map((attempt) => ({ attempt, number: numberOf.get(attempt)!, answer: answerIn(attempt, element.id) })),
    }));
}

/** The attempts whose marking is complete and that carry general feedback, numbered from the oldest. */
export function generalFeedbackOf<A extends Pick<QuillmereAttempt, 'isMarkingComplete' | 'notes'>>(oldestFirst: readonly A[]) {
  return oldestFirst
    .map((attempt, index) => ({ attempt, number: index + 1, notes: typeof attempt.notes === 'string' ? attempt.notes : '' }))
    .filter((entry) => entry.attempt.isMarkingComplete === true && entry.notes.replace(/<[^>]*>|&nbsp;/g, '').trim() !== '');
}

export interface ReportNaming {
  assessmentId: string;
  name?: string | null;
  assessmentCode?: string | null;
  year?: number | string | null;
}

const present = (part: unknown): part is string | number => (typeof part === 'string' && part.trim() !== '') || (typeof part === 'number' && Number.isFinite(part));

/** The assessment's name as the report prints it: the assessment id when it has none. */
export const reportAssessmentName = (naming: ReportNaming) => (present(naming.name) ? naming.name.trim() : naming.assessmentId);

/**
 * The PDF's file name: code, name, student and year joined by "_", empty parts left out. Path
 * separators and characters that file systems refuse become "-", so the name can only ever name a
 * file inside the download folder.
 */
export function reportFileName(naming: ReportNaming, student: { firstname?: string; lastname?: string }): string {
  const studentName = [student.firstname, student.lastname].filter(present).map((part) => String(part).trim()).join(' ');
  const parts = [naming.assessmentCode, reportAssessmentName(naming), studentName, naming.year].filter(present).map((part) => String(part).trim());
  const joined = Array.from(parts.join('_'), (char) => (char.charCodeAt(0) < 32 ? '-' : char)).join('');
  const safe = joined.replace(/[/\\:*?"<>|]/g, '-').replace(/^\.+/, '');
  return `${safe || 'student-report'}.pdf`;
}

/** The footer's two text lines of every page; a line whose parts are all absent is empty. */
export function reportFooterLines(naming: ReportNaming, organisation: { name?: string | null; number?: string | null }): [string, string] {
  const first = [naming.assessmentCode, naming.name].filter(present).join(' - ');
  const second = [organisation.name, present(organisation.number) ? `RTO ${organisation.number}` : undefined].filter(present).join(' | ');
  return [first, second];
}
