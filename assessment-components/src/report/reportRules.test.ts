import { describe, expect, it } from 'vitest';
import type { AttemptAnswer, QuillmereAttempt } from '../model';
import { attemptsShownFor, reportBasis, reportFileName, reportFooterLines } from './reportRules';

const answer = (contentId: string, marks: number | null): AttemptAnswer => ({ contentId, answer: 'x', marks, isAutofilled: false });
const attempt = (id: string, created: string, answers: AttemptAnswer[], fields: Partial<QuillmereAttempt> = {}): QuillmereAttempt =>
  ({ id, assessmentId: 'as', moodleUserId: 0, content: [], answers, notes: null, submitted: true, isMarkingComplete: true, canRetry: false, created, ...fields }) as QuillmereAttempt;

describe('the attempts a question of the report shows', () => {
  // Arrives newest first, as the server lists them.
  const attempts = [
    attempt('third', '2026-03-03', [answer('q1', 2), answer('q2', 0)]),
    attempt('second', '2026-03-02', [answer('q1', 1), { ...answer('g', null), answers: [answer('q2', 1)] }]),
    attempt('first', '2026-03-01', [answer('q1', 0), answer('q2', 0)], { content: [{ id: 'q1', type: 'TextField' }] as never, data: { startingQuestionNumber: 4 } as never }),
  ];
  const basis = reportBasis(attempts);

  it('reads the question tree and first number from the oldest attempt', () => {
    expect(basis.attempts.map((entry) => entry.id)).toEqual(['first', 'second', 'third']);
    expect(basis.content).toEqual([{ id: 'q1', type: 'TextField' }]);
    expect(basis.startingQuestionNumber).toBe(4);
    expect(reportBasis([]).startingQuestionNumber).toBe(1);
  });

  it.each([
    ['stop at the first attempt that passed', { id: 'q1', maxMarks: 2, passMark: 1 }, ['first', 'second']],
    ['find the answer nested in a group’s answer', { id: 'q2', maxMarks: 1, passMark: 1 }, ['first', 'second']],
    ['show every attempt of a question never passed', { id: 'q2', maxMarks: 2, passMark: 2 }, ['first', 'second', 'third']],
    ['count full marks under a pass mark set too high', { id: 'q1', maxMarks: 2, passMark: 5 }, ['first', 'second', 'third']],
  ])('%s', (_name, question, expected) => {
    expect(attemptsShownFor(question, basis.attempts).map((entry) => entry.id)).toEqual(expected);
  });
});

describe('the report’s file name and footer', () => {
  const student = { firstname: 'Ava', lastname: 'Nguyen' };
  it.each([
    ['every part', { assessmentId: 'a1', assessmentCode: 'SCI9', name: 'Cells', year: 2026 }, 'SCI9_Cells_Ava Nguyen_2026.pdf'],
    ['no code, name or year', { assessmentId: '65f0c0ffee', assessmentCode: '', name: '  ', year: null }, '65f0c0ffee_Ava Nguyen.pdf'],
    ['separators in the name', { assessmentId: 'a1', name: '../Term 1/2: Cells' }, '-Term 1-2- Cells_Ava Nguyen.pdf'],
    ['a control character in the code', { assessmentId: 'a1', assessmentCode: 'SCI\t9', name: 'Cells' }, 'SCI-9_Cells_Ava Nguyen.pdf'],
  ])('%s', (_name, naming, expected) => {
    expect(reportFileName(naming, student)).toBe(expected);
  });

  it('joins only the parts present', () => {
    expect(reportFooterLines({ assessmentId: 'a', assessmentCode: 'SCI9', name: 'Cells' }, { name: 'North College', number: '41234' })).toEqual(['SCI9 - Cells', 'North College | RTO 41234']);
    expect(reportFooterLines({ assessmentId: 'a', name: 'Cells' }, { number: '41234' })).toEqual(['Cells', 'RTO 41234']);
    expect(reportFooterLines({ assessmentId: 'a' }, {})).toEqual(['', '']);
  });
});
