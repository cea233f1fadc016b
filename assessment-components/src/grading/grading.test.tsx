import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import '../elements/index';
import { criterionRecord } from '../elements/media/criterionType';
import type { ElementInstance } from '../elements/types';
import type { AttemptAnswer } from '../model';
import { marksForChoice, toggleShown } from '../question-views/QuestionGradingView';
import { toggleCriterion } from '../question-views/criteria';
import { AnsweredValueView } from './AnsweredValueView';
import { registerAnswerRenderer } from './answerRenderers';
import { judgementOf, percentOf } from './judgement';
import { mergeAnswerUpdate } from './mergeAnswerUpdate';

const q = (type: string, extra: Record<string, unknown> = {}, marks: Partial<ElementInstance> = {}): ElementInstance => ({ id: 'q', type, extraAttributes: extra, passMark: 1, maxMarks: 1, gradeContribution: 1, ...marks });

describe('the judgement of a question', () => {
  it.each([
    ['no marks', undefined, { maxMarks: 2, passMark: 1 }, 'unmarked'],
    ['null marks', null, { maxMarks: 2, passMark: 1 }, 'unmarked'],
    ['the pass mark of a question worth 2', 1, { maxMarks: 2, passMark: 1 }, 'satisfactory'],
    ['0 of a question worth 2', 0, { maxMarks: 2, passMark: 1 }, 'notYetSatisfactory'],
    ['full marks under a pass mark set too high', 2, { maxMarks: 2, passMark: 3 }, 'satisfactory'],
    ['0 against a pass mark of 0', 0, { maxMarks: 1, passMark: 0 }, 'satisfactory'],
    ['a total below the pass mark that is not 0', 1.5, { maxMarks: 3, passMark: 2 }, 'notYetSatisfactory'],
  ])('%s', (_name, marks, element, expected) => {
    expect(judgementOf(marks, element)).toBe(expected);
  });

  it('never divides by nothing', () => {
    expect(percentOf(3, 0)).toBe(0);
    expect(percentOf(1, 3)).toBe(33);
  });
});

describe('the judgement toggle', () => {
  const worthTwo = q('TextField', {}, { maxMarks: 2, passMark: 1 });
  it.each([
    ['Satisfactory gives full marks', 'satisfactory', null, 2],
    ['Not Yet Satisfactory gives 0', 'notYetSatisfactory', 2, 0],
    ['choosing Satisfactory twice clears the marks', 'satisfactory', 2, null],
    ['choosing Not Yet twice clears the marks', 'notYetSatisfactory', 0, null],
  ] as const)('%s', (_name, choice, stored, expected) => {
    expect(marksForChoice(choice, stored, worthTwo)).toBe(expected);
  });

  it('shows Satisfactory at the pass mark, Not Yet only at exactly 0, and nothing between', () => {
    const element = q('TextField', {}, { maxMarks: 3, passMark: 2 });
    expect([toggleShown(2, element), toggleShown(0, element), toggleShown(1, element), toggleShown(undefined, element)]).toEqual(['satisfactory', 'notYetSatisfactory', '', '']);
  });
});

describe('criteria', () => {
  const criteria = [
    { id: 'c1', criteria: 'Gloves', marks: 1 },
    { id: 'c2', criteria: 'Lifting', marks: 2 },
  ];
  it.each([
    ['a met criterion worth 2 adds 2, but the total waits for every criterion', [], 'c2', 'met', { criterionResults: [{ criterionId: 'c2', marks: 2 }], marks: null }],
    ['once every criterion is decided the total is set', [{ criterionId: 'c2', marks: 2 }], 'c1', 'notMet', { criterionResults: [{ criterionId: 'c2', marks: 2 }, { criterionId: 'c1', marks: 0 }], marks: 2 }],
    ['choosing the state a criterion has removes it', [{ criterionId: 'c1', marks: 1 }], 'c1', 'met', { criterionResults: null, marks: null }],
    ['results of criteria no longer on the question are dropped', [{ criterionId: 'gone', marks: 5 }, { criterionId: 'c1', marks: 1 }], 'c2', 'met', { criterionResults: [{ criterionId: 'c1', marks: 1 }, { criterionId: 'c2', marks: 2 }], marks: 3 }],
  ] as const)('%s', (_name, stored, id, choice, expected) => {
    expect(toggleCriterion(criteria, [...stored], id, choice)).toEqual(expected);
  });
});

describe('merging a marker’s update into the stored answer', () => {
  const stored: AttemptAnswer = { id: 'a1', contentId: 'q', answer: 'text', notes: '<p>old</p>', marks: 1, uploadIds: ['u'], isAutofilled: false };

  it('takes what the update names, keeps the rest, and sets null where neither has a value', () => {
    const merged = mergeAnswerUpdate(stored, { contentId: 'q', notes: '<p>new</p>' });
    expect(merged).toMatchObject({ id: 'a1', answer: 'text', notes: '<p>new</p>', marks: 1, uploadIds: ['u'], annotations: null, plagiarismReport: null });
  });

  it('keeps the student’s answer even when an update carries one', () => {
    expect(mergeAnswerUpdate(stored, { contentId: 'q', type: 'FileUpload', answer: null, uploadIds: ['u', 'f'] })).toMatchObject({ answer: 'text', uploadIds: ['u', 'f'] });
  });

  it.each([
    ['judged not yet satisfactory over satisfactory', '{"grade":"satisfactory"}', 'not_yet_satisfactory', { answer: '{"grade":"not_yet_satisfactory"}', marks: 0 }],
    ['judged satisfactory over not yet', '{"grade":"not_yet_satisfactory"}', 'satisfactory', { answer: '{"grade":"satisfactory"}', marks: 2 }],
    ['cleared by choosing satisfactory again', '{"grade":"satisfactory"}', undefined, { answer: '{}', marks: null }],
  ] as const)('takes a criterion’s new judgement from its marker’s record: %s', (_name, held, grade, expected) => {
    const element = q('CriterionField', {}, { id: 'c', maxMarks: 2 });
    const criterion: AttemptAnswer = { id: 'a2', contentId: 'c', type: 'CriterionField', answer: held, marks: 1, notes: '<p>seen</p>', isAutofilled: false };
    expect(mergeAnswerUpdate(criterion, criterionRecord(element, criterion, grade))).toMatchObject({ id: 'a2', ...expected, notes: '' });
  });

  it('lets resolve recompute the change from the newest stored answer', () => {
    const merged = mergeAnswerUpdate({ ...stored, feedbackDocumentIds: ['f1'] }, {
      contentId: 'q',
      feedbackDocumentIds: ['stale'],
      resolve: (newest) => ({ feedbackDocumentIds: [...(newest?.feedbackDocumentIds ?? []), 'f2'] }),
    });
    expect(merged.feedbackDocumentIds).toEqual(['f1', 'f2']);
  });

  it('makes a new answer with the update’s value, an empty list of files and an id of its own', () => {
    const merged = mergeAnswerUpdate(undefined, { id: 'temp:q', contentId: 'q', type: 'TextField', marks: 0 });
    expect(merged).toMatchObject({ contentId: 'q', type: 'TextField', answer: null, marks: 0, uploadIds: [], isAutofilled: false });
    expect(merged.id).toMatch(/^answer_q_\d+$/);
  });
});

describe('showing a stored answer', () => {
  const cases: [string, ElementInstance, unknown, string][] = [
    ['an empty answer', q('TextField'), '', 'No answer provided'],
    ['a checkbox', q('CheckboxField'), true, 'Checked'],
    ['a date range', q('DateRangeField'), { from: '2024-05-01T00:00:00', to: '2024-05-03T00:00:00' }, 'May 1st, 2024 - May 3rd, 2024'],
    ['a date range without an end', q('DateRangeField'), { from: '2024-05-01T00:00:00' }, 'May 1st, 2024'],
    ['an unreadable date', q('DateField'), 'soon', 'No date'],
    ['a match with an open row', q('MatchField', { items: [{ id: 1, text: 'Knife' }, { id: 2, text: 'Board' }] }), { '1': { item: { id: 1 }, option: { text: 'Drawer' } } }, 'ItemsOptionsKnifeDrawerBoardSelect...'],
    ['blanks', q('FillInTheBlankField', { textHtml: '<p>A [X] and a [X].</p>' }), [{ id: '0', value: 'cat' }], 'A cat and a No answer.'],
    ['an old single-string blank answer', q('FillInTheBlankField', { textHtml: '<p>[X] then [X]</p>' }), 'first', "This question's format was changed after the student completed their answer, so it may look a little strange.first then No answer"],
    ['files', q('FileUpload'), ['missing'], 'File not found'],
    ['a game', q('HangmanField'), { guessedLetters: ['a', 'e'], solved: true, wrongGuessCount: 1 }, 'Solved · 2 letters guessed (a, e) · 1 wrong'],
    ['anything else', q('RetiredPuzzleField'), { faders: [1, 2] }, '{  "faders": [    1,    2  ]}'],
  ];
  it.each(cases)('%s', (_name, element, value, text) => {
    const { container } = render(<AnsweredValueView element={element} value={value} />);
    expect(container.textContent?.replace(/\n/g, '')).toBe(text);
  });

  it('cleans stored HTML before showing it', () => {
    const { container } = render(<AnsweredValueView element={q('RichTextField')} value={'<p onclick="alert(1)">Hi<script>alert(2)</script><img src=x onerror="alert(3)"></p>'} />);
    expect(container.innerHTML).not.toMatch(/onclick|onerror|<script/);
    expect(container.textContent).toBe('Hi');
  });

  it('lets a registered renderer show its type', () => {
    registerAnswerRenderer('PointsOfSailField', ({ value }) => <span>heading {String((value as { heading: number }).heading)}</span>);
    render(<AnsweredValueView element={q('PointsOfSailField')} value={{ heading: 45 }} />);
    expect(screen.getByText('heading 45')).toBeInTheDocument();
  });
});
