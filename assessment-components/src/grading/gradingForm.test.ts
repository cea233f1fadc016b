import { describe, expect, it } from 'vitest';
import type { ElementInstance } from '../elements/types';
import type { AttemptAnswer, QuillmereAttempt } from '../model';
import {
  buildGradingBackup,
  checkCompletion,
  completionUpdates,
  feedbackText,
  gradingBackupFileName,
  gradingFormDefaults,
  INVALID_GRADING_BACKUP,
  MARKS_REQUIRED,
  OTHER_ATTEMPTS_BACKUP,
  parseGradingBackup,
  restoreGradingValues,
  retrySavingUpdates,
  type GradingFormValues,
} from './gradingForm';

const text = (id: string, marks: Partial<ElementInstance> = {}): ElementInstance => ({ id, type: 'TextField', extraAttributes: { required: true }, passMark: 1, maxMarks: 1, gradeContribution: 1, ...marks });
// The student answers one of the section's two questions.
const choice: ElementInstance = {
  id: 's',
  type: 'FieldGroup',
  extraAttributes: { required: true, requireUpToPassMarkOnly: true, limitToSelectedQuestions: true },
  passMark: 1,
  maxMarks: 0,
  gradeContribution: 0,
  content: [text('c1'), text('c2')],
};
const content = [text('q1', { maxMarks: 2 }), text('q2'), choice];
const answer = (contentId: string, fields: Partial<AttemptAnswer> = {}): AttemptAnswer => ({ id: `a-${contentId}`, contentId, answer: 'text', isAutofilled: false, ...fields });

const attempt = (answers: AttemptAnswer[], fields: Partial<QuillmereAttempt> = {}): QuillmereAttempt =>
  ({ id: 'att-1', assessmentId: 'as', moodleUserId: 0, content, answers, notes: null, submitted: true, isMarkingComplete: false, canRetry: false, ...fields }) as QuillmereAttempt;

const submitted = () =>
  attempt([
    answer('q1', { marks: 1, notes: 'ok', annotations: [{ id: 'n1', text: 'x', note: '', color: 'yellow', markerNumber: 1 }] }),
    answer('q2'),
    answer('s', { answer: ['c1'] }),
    answer('c1', { marks: null }),
    answer('c2', { answer: null }),
  ]);

describe('the grading form starts from the attempt', () => {
  it('takes stored marking, starts unchosen questions at 0 and leaves unanswered chosen ones empty', () => {
    const values = gradingFormDefaults(attempt([answer('q1', { marks: 2, notes: 'n' }), answer('s', { answer: ['c1'] })], { canRetry: true, notes: '<p>Well</p>' }));
    expect(values).toEqual({ canRetry: true, notes: '<p>Well</p>', q1: { marks: 2, notes: 'n' }, c2: { marks: 0, notes: null } });
  });

  it('keeps an unchosen question’s own marks, and offers a result only for a paper submission', () => {
    const paper = attempt([answer('s', { answer: ['c1'] }), answer('c2', { marks: 1 })], {
      completedOfflineDocuments: [{ id: 'd', name: 'paper.pdf' } as never],
    });
    const values = gradingFormDefaults(paper);
    expect(values.c2).toEqual({ marks: 1, notes: null });
    expect(values.offlineDocumentResult).toBe('');
    expect('offlineDocumentResult' in gradingFormDefaults(submitted())).toBe(false);
  });
});

describe('general feedback length', () => {
  it.each([
    ['two letters in one paragraph', '<p>ab</p>', false],
    ['blanks made of tags and nbsp do not count at the ends', '<p>&nbsp;</p><p>abcdefg</p>&nbsp;', false],
    ['eight visible characters', '<p>Good job</p>', true],
    ['tags between words count as a blank', '<p>Good</p><p>job</p>', true],
    ['nothing', '', false],
  ])('%s', (_name, html, ok) => {
    expect(feedbackText(html).length >= 8).toBe(ok);
    const check = checkCompletion({ questionIds: [] }, { canRetry: false, notes: html });
    expect(check.feedbackTooShort).toBe(!ok);
  });
});

describe('completing the marking is checked', () => {
  const questionIds = ['q1', 'q2', 'c1', 'c2'];
  const feedback = '<p>Clear and complete work.</p>';

  it('needs a value for every question and marks for every chosen one, listing failures by position', () => {
    const check = checkCompletion({ questionIds, unchosenIds: new Set(['c2']) }, { canRetry: false, notes: feedback, c2: { marks: 0, notes: null }, q2: { marks: null, notes: 'n' }, q1: { marks: 1, notes: null } });
    expect(check.ok).toBe(false);
    expect(check.failingQuestionIds).toEqual(['q2', 'c1']);
    expect(check.missingMarks).toBe(true);
    expect(check.errors['q2.marks']).toBe(MARKS_REQUIRED);
    expect(check.errors.c1).toBe(MARKS_REQUIRED);
  });

  it('reports missing marks and short feedback together', () => {
    const check = checkCompletion({ questionIds: ['q1'] }, { canRetry: false, notes: 'short' });
    expect(check).toMatchObject({ missingMarks: true, feedbackTooShort: true, failingQuestionIds: ['q1'] });
  });

  it('passes an unchosen question with a value and no marks', () => {
    const check = checkCompletion({ questionIds: ['c2'], unchosenIds: new Set(['c2']) }, { canRetry: false, notes: feedback, c2: { marks: null, notes: null } });
    expect(check.ok).toBe(true);
  });

  it.each([
    ['no result', '', false],
    ['a result', 'S', true],
  ])('a paper submission skips the question marks but needs a result: %s', (_name, result, ok) => {
    const check = checkCompletion({ questionIds, offline: true }, { canRetry: false, notes: feedback, offlineDocumentResult: result });
    expect(check.ok).toBe(ok);
    expect(check.resultMissing).toBe(!ok);
    expect(check.failingQuestionIds).toEqual([]);
  });
});

describe('the completion update', () => {
  const values: GradingFormValues = {
    canRetry: true,
    notes: '<p>Clear and complete work.</p>',
    q1: { marks: 2, notes: 'full' },
    q2: { marks: 0, notes: null },
    c1: { marks: 1, notes: '' },
    c2: { marks: null, notes: null },
  };

  it('takes the form’s marking onto the fresh answers, keeps annotations and gives an unchosen question 0', () => {
    const updates = completionUpdates(submitted(), values);
    expect(updates).toMatchObject({ isMarkingComplete: true, canRetry: true, notes: values.notes });
    expect('offlineDocumentResult' in updates).toBe(false);
    const byId = new Map(updates.answers!.map((entry) => [entry.contentId, entry]));
    expect(byId.get('q1')).toMatchObject({ marks: 2, notes: 'full', annotations: [{ id: 'n1' }] });
    expect(byId.get('q2')).toMatchObject({ marks: 0, notes: null, annotations: null });
    expect(byId.get('c2')).toMatchObject({ marks: 0 });
    // The section's stored choice has no form value and stays as it is.
    expect(byId.get('s')).toMatchObject({ answer: ['c1'], annotations: null });
  });

  it('adds a marked question whose own save never reached the server', () => {
    const fresh = attempt([answer('q1', { marks: 1 }), answer('s', { answer: ['c1'] })]);
    const updates = completionUpdates(fresh, { ...values, c2: { marks: 0, notes: null } });
    const added = updates.answers!.filter((entry) => !['q1', 's'].includes(entry.contentId));
    expect(added.map((entry) => [entry.contentId, entry.marks, entry.notes, entry.answer])).toEqual([
      ['q2', 0, null, null],
      ['c1', 1, '', null],
    ]);
    expect(added[0]).toMatchObject({ type: 'TextField', uploadIds: [], isAutofilled: false });
  });

  it('sends the paper result', () => {
    expect(completionUpdates(submitted(), { ...values, offlineDocumentResult: 'NYS' }).offlineDocumentResult).toBe('NYS');
  });

  it('"Retry saving" sends the form’s marking, or the stored one where the form has none', () => {
    const updates = retrySavingUpdates(submitted(), { canRetry: false, notes: 'x', q2: { marks: 1, notes: 'n' } });
    const byId = new Map(updates.answers!.map((entry) => [entry.contentId, entry]));
    expect(byId.get('q1')).toMatchObject({ marks: 1, notes: 'ok' });
    expect(byId.get('q2')).toMatchObject({ marks: 1, notes: 'n' });
    expect(updates).toEqual(expect.objectContaining({ canRetry: false, notes: 'x' }));
    expect('isMarkingComplete' in updates).toBe(false);
  });
});

describe('grading backups', () => {
  const now = new Date(2026, 2, 5, 23, 30);

  it('are named by the local date and hold the form’s marking over the stored one', () => {
    expect(gradingBackupFileName(now)).toBe('grading-backup-2026-03-05.json');
    const backup = buildGradingBackup(submitted(), { canRetry: false, notes: '', q1: { marks: 2, notes: 'better' } }, now);
    expect(backup).toMatchObject({ version: 1, attemptId: 'att-1', type: 'grading', overallNotes: '', canRetry: false, offlineDocumentResult: null });
    expect(backup.answers[0]).toEqual({ contentId: 'q1', marks: 2, notes: 'better' });
    expect(backup.answers.find((entry) => entry.contentId === 'q2')).toEqual({ contentId: 'q2', marks: null, notes: null });
  });

  it.each([
    ['not JSON', '{', INVALID_GRADING_BACKUP],
    ['no answers', JSON.stringify({ type: 'grading', attemptId: 'att-1' }), INVALID_GRADING_BACKUP],
    ['a list', '[]', INVALID_GRADING_BACKUP],
    ['a student’s answer backup', JSON.stringify({ version: 1, attemptId: 'att-1', answers: [{ contentId: 'q1', answer: 'x' }] }), INVALID_GRADING_BACKUP],
    ['another attempt', JSON.stringify({ type: 'grading', attemptId: 'att-2', answers: [] }), OTHER_ATTEMPTS_BACKUP],
  ])('refuse %s', (_name, textOfFile, message) => {
    expect(() => parseGradingBackup(textOfFile, 'att-1')).toThrow(message);
  });

  it('restore into the form only, for this attempt’s questions, and round-trip', () => {
    const form: GradingFormValues = { canRetry: false, notes: 'old', offlineDocumentResult: '', q1: { marks: 0, notes: 'x' } };
    const made = buildGradingBackup(submitted(), { canRetry: true, notes: '<p>Overall</p>', offlineDocumentResult: 'S', q1: { marks: 2, notes: null } }, now);
    const file = JSON.stringify({ ...made, answers: [...made.answers, { contentId: 'gone', marks: 1 }, { marks: 3 }] }, null, 2);
    const { values, restored } = restoreGradingValues(form, parseGradingBackup(file, 'att-1'), new Set(['q1', 'q2', 'c1', 'c2']));
    expect(restored).toBe(4);
    expect(values).toMatchObject({ canRetry: true, notes: '<p>Overall</p>', offlineDocumentResult: 'S', q1: { marks: 2, notes: '' }, q2: { marks: null, notes: '' } });
    expect('gone' in values).toBe(false);
  });

  it('leave the general fields alone when the file lacks them', () => {
    const file = JSON.stringify({ type: 'grading', attemptId: 'att-1', answers: [{ contentId: 'q1', marks: 'two', notes: 5 }] });
    const form: GradingFormValues = { canRetry: true, notes: 'kept feedback' };
    const { values } = restoreGradingValues(form, parseGradingBackup(file, 'att-1'), new Set(['q1']));
    expect(values).toEqual({ canRetry: true, notes: 'kept feedback', q1: { marks: null, notes: '' } });
  });
});
