import { describe, expect, it } from 'vitest';
import type { AttemptAnswer, QuillmereAttempt } from '../model';
import { attemptsShownFor, generalFeedbackOf, reportBasis, reportCards, reportFileName, reportFooterLines } from './reportRules';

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

describe('the cards of the report on screen', () => {
  const content = [
    { id: 'title', type: 'TitleField' },
    { id: 'q1', type: 'TextAreaField', maxMarks: 2, passMark: 2 },
    { id: 'g2', type: 'FieldGroup', passMark: 2, content: [{ id: 'g2a', type: 'TextField' }, { id: 'g2b', type: 'TextField' }] },
    { id: 'q3', type: 'FileUpload', maxMarks: 1, passMark: 1 },
    { id: 'q4', type: 'NoReviewField' },
  ];
  // Three attempts: the second passes question 1; the group is never passed; only the first
  // answered question 3.
  const { attempts } = reportBasis([
    attempt('c', '2026-03-03', [answer('q1', null), answer('g2b', null)], { isMarkingComplete: false, notes: '<p>Not shown: not marked yet</p>' }),
    attempt('b', '2026-03-02', [answer('q1', 2), answer('g2a', 1)], { notes: '<p><br></p>' }),
    attempt('a', '2026-03-01', [answer('q1', 1), answer('g2a', 0), answer('q3', 0)], { notes: '<p>Add detail.</p>' }),
  ]);
  const cards = reportCards(content, attempts, 4, (element) => element.type !== 'NoReviewField');

  it('numbers the questions past display elements and leaves out what has no review view', () => {
    expect(cards.map((card) => [card.element.id, card.number])).toEqual([
      ['q1', '4'],
      ['g2', '5'],
      ['q3', '6'],
    ]);
  });

  it.each([
    ['a question passed at the second attempt', 'q1', [1, 2]],
    ['a group, by the answers inside it', 'g2', [1, 2, 3]],
    ['a question the later attempts left unanswered', 'q3', [1]],
  ])('shows %s', (_name, id, numbers) => {
    expect(cards.find((card) => card.element.id === id)!.attempts.map((entry) => entry.number)).toEqual(numbers);
  });

  it('gives general feedback only of marked attempts that wrote some', () => {
    expect(generalFeedbackOf(attempts).map((entry) => [entry.number, entry.notes])).toEqual([[1, '<p>Add detail.</p>']]);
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
