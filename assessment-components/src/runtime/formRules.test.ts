import { describe, expect, it } from 'vitest';
import '../elements/index';
import { formElementRegistry } from '../elements/registry';
import type { ElementInstance } from '../elements/types';
import type { AttemptAnswer, QuillmereAttempt } from '../model';
import { hasContent, isAnswerFilled } from './answerContent';
import { attemptBadge, bestAttemptForAutofill, canStartAttempt, formatAttemptTime, mainCardOf } from './attemptRules';
import { buildAutofillAnswers } from './autofill';
import { buildBackup, checkBackupOwner, INVALID_BACKUP, OTHER_USERS_BACKUP, parseBackup, restorePlan } from './backup';
import { buildFormAnswers, hydrateForm, mergeFormAnswers } from './formAnswers';
import { offlineDownloads } from './offlineDocuments';

const q = (id: string, type: string, extra: Record<string, unknown> = {}, marks: Partial<ElementInstance> = {}): ElementInstance => ({
  id,
  type,
  extraAttributes: { required: true, ...extra },
  passMark: 1,
  maxMarks: 1,
  gradeContribution: 1,
  ...marks,
});

describe('what counts as content', () => {
  it.each([
    ['text in tags', '<p>hot oil</p>', true],
    ['tags and blanks only', '<p><br></p><p>&nbsp; </p>', false],
    ['an image without text', '<p><img src="x.png"></p>', true],
    ['an embedded frame', '<iframe src="https://example.org"></iframe>', true],
    ['zero', 0, true],
    ['false', false, false],
    ['true', true, true],
    ['an empty list', [], false],
    ['a list with one empty member and one filled', ['', 'a'], true],
    ['a map of empty values', { a: '', b: [] }, false],
    ['a nested map with a number', { a: { b: 3 } }, true],
    ['null', null, false],
  ])('%s', (_name, value, expected) => {
    expect(hasContent(value)).toBe(expected);
  });

  it('counts an answer with uploads or a filled nested answer as filled', () => {
    expect(isAnswerFilled({ answer: null, uploadIds: ['u1'] })).toBe(true);
    expect(isAnswerFilled({ answer: '', answers: [{ contentId: 'x', answer: 'yes', isAutofilled: false }] })).toBe(true);
    expect(isAnswerFilled({ answer: '<p></p>', uploadIds: [] })).toBe(false);
  });
});

describe('saving answers into the server copy', () => {
  const stored: AttemptAnswer[] = [
    { id: 'a1', contentId: 'q1', type: 'TextField', answer: 'old', notes: '<p>trainer note</p>', marks: 1, isAutofilled: false },
    { id: 'a2', contentId: 'files', type: 'FileUpload', answer: ['u1'], uploadIds: ['u1'], isAutofilled: false },
    { id: 'a3', contentId: 'gone', type: 'TextField', answer: 'kept as it was', isAutofilled: false },
  ];

  it.each([
    ['keeps the trainer fields of an answer it replaces', [{ contentId: 'q1', type: 'TextField', answer: 'new', isAutofilled: false }], (m: AttemptAnswer[]) => expect(m[0]).toMatchObject({ id: 'a1', answer: 'new', notes: '<p>trainer note</p>', marks: 1 })],
    ['keeps the stored files when the new version names none', [{ contentId: 'files', type: 'FileUpload', answer: ['u1'], uploadIds: null, isAutofilled: false }], (m: AttemptAnswer[]) => expect(m[1].uploadIds).toEqual(['u1'])],
    ['lets an empty list of files replace the stored ones, so removing the last file sticks', [{ contentId: 'files', type: 'FileUpload', answer: [], uploadIds: [], isAutofilled: false }], (m: AttemptAnswer[]) => expect(m[1].uploadIds).toEqual([])],
    ['leaves answers it did not build as stored', [], (m: AttemptAnswer[]) => expect(m[2]).toBe(stored[2])],
    ['appends an answer for an element with none', [{ contentId: 'q9', type: 'NumberField', answer: 3, isAutofilled: false }], (m: AttemptAnswer[]) => expect(m[3]).toMatchObject({ id: 'answer_q9_1000', contentId: 'q9', answer: 3, notes: null })],
  ])('%s', (_name, built, check) => {
    check(mergeFormAnswers(stored, built, 1000));
  });

  it('matches by element, so a save repeated after a lost answer never adds a second answer', () => {
    const first = mergeFormAnswers([], [{ contentId: 'q1', type: 'TextField', answer: 'x', isAutofilled: false }], 1);
    const again = mergeFormAnswers(first, [{ contentId: 'q1', type: 'TextField', answer: 'x', isAutofilled: false }], 2);
    expect(again).toHaveLength(1);
    expect(again[0].id).toBe('answer_q1_1');
  });

  it('builds one answer per question the form knows, with null for no value, and carried-over ones flagged', () => {
    const content = [q('t', 'TextField'), q('n', 'NumberField'), q('f', 'FileUpload'), q('unknown', 'RetiredPuzzleField')];
    const built = buildFormAnswers(content, { t: 'hi', n: null, f: { uploadIds: ['u1'] } }, { registry: formElementRegistry, locked: new Set(['t']), unreadable: new Set() });
    expect(built).toEqual([
      { contentId: 't', type: 'TextField', answer: 'hi', isAutofilled: true },
      { contentId: 'n', type: 'NumberField', answer: null, isAutofilled: false },
      { contentId: 'f', type: 'FileUpload', answer: ['u1'], uploadIds: ['u1'], isAutofilled: false },
    ]);
  });
});

describe('filling the form from a saved attempt', () => {
  const content = [
    q('rich', 'RichTextField', { defaultValue: '<p>Template</p>' }),
    q('n', 'NumberField'),
    q('c', 'CheckboxField'),
    q('carried', 'TextField'),
    q('empty-carried', 'TextField'),
    q('old-state', 'TextField'),
  ];
  const answers: AttemptAnswer[] = [
    { contentId: 'n', answer: 'not a number', isAutofilled: false },
    { contentId: 'carried', answer: 'kept', isAutofilled: true },
    { contentId: 'empty-carried', answer: '', isAutofilled: true },
    { contentId: 'old-state', answer: { root: { children: [{ type: 'paragraph', children: [{ type: 'text', text: 'Bold', format: 1 }] }] } }, isAutofilled: false },
  ];
  const filled = hydrateForm(content, answers, formElementRegistry);

  it('starts from the starting values and lays readable answers over them', () => {
    expect(filled.values).toMatchObject({ rich: '<p>Template</p>', n: null, c: false, carried: 'kept' });
  });

  it('reads a wrongly shaped answer as empty and keeps it out of saves until the student changes it', () => {
    expect(filled.unreadable).toEqual(new Set(['n']));
    expect(buildFormAnswers(content, filled.values, { registry: formElementRegistry, locked: filled.locked, unreadable: filled.unreadable }).map((a) => a.contentId)).not.toContain('n');
  });

  it('locks only carried-over answers that have content', () => {
    expect(filled.locked).toEqual(new Set(['carried']));
  });

  it("reads an older client's editor state as HTML", () => {
    expect(filled.values['old-state']).toBe('<p><strong>Bold</strong></p>');
  });
});

describe('carrying answers over to a new attempt', () => {
  const content = [q('good', 'TextField'), q('weak', 'TextField'), q('empty', 'TextField'), q('tpl', 'RichTextField', { defaultValue: '<p>Start here</p>' }), q('tpl-done', 'RichTextField', { defaultValue: '<p>x</p>' }, { maxMarks: 2, passMark: 2 })];
  const best = {
    answers: [
      { contentId: 'good', answer: 'yes', marks: 1, notes: 'n', isAutofilled: false },
      { contentId: 'weak', answer: 'meh', marks: 0, isAutofilled: false },
      { contentId: 'empty', answer: '', marks: 1, isAutofilled: false },
      { contentId: 'tpl-done', answer: '<p>done</p>', marks: 2, isAutofilled: false },
    ],
  } as unknown as QuillmereAttempt;

  it('carries satisfactory answers with content, locked, and gives untouched templates a starting answer', () => {
    const answers = buildAutofillAnswers(content, best, 42);
    expect(answers.map((a) => [a.id, a.isAutofilled])).toEqual([
      ['autofilled_good_42', true],
      ['autofilled_tpl-done_42', true],
      ['default_tpl_42', false],
    ]);
    expect(answers[2]).toMatchObject({ answer: '<p>Start here</p>', notes: '', uploadIds: null, uploadDocs: null });
  });
});

const attempt = (fields: Partial<QuillmereAttempt>): QuillmereAttempt =>
  ({ id: fields.id ?? 'a', assessmentId: 'x', answers: [], submitted: false, isMarkingComplete: false, canRetry: false, created: 1, ...fields }) as QuillmereAttempt;

describe('when a new attempt may start', () => {
  const marked = (id: string, created: number, grade: number, extra: Partial<QuillmereAttempt> = {}) =>
    attempt({ id, created, submitted: true, isMarkingComplete: true, finalGrade: grade, passMark: 2, maxMarks: 3, allowedAttempts: 2, ...extra });

  it.each([
    ['no attempt yet', [], 'traditional', true],
    ['the kind of assessment is unknown', [], undefined, false],
    ['a checklist', [], 'checklist', false],
    ['one marked attempt below the pass mark, of two allowed', [marked('1', 1, 1)], 'traditional', true],
    ['two marked attempts below the pass mark, of two allowed', [marked('1', 1, 1), marked('2', 2, 1)], 'traditional', false],
    ['two below, the newest returned', [marked('1', 1, 1), marked('2', 2, 1, { canRetry: true })], 'traditional', true],
    ['an attempt that passed', [marked('1', 1, 2)], 'traditional', false],
    ['the newest not marked yet', [marked('1', 1, 1), attempt({ id: '2', created: 2, submitted: true, allowedAttempts: 5 })], 'traditional', false],
    ['no limit given means one', [marked('1', 1, 1, { allowedAttempts: undefined })], 'traditional', false],
  ])('%s', (_name, attempts, kind, expected) => {
    expect(canStartAttempt(attempts, kind)).toBe(expected);
  });

  it('leads with the draft, else the waiting one, else the passed one, and counts attempts from the oldest', () => {
    const draft = attempt({ id: 'd', created: 3 });
    expect(mainCardOf([marked('1', 1, 1), draft], false)).toMatchObject({ kind: 'continue', number: 2, blocked: false });
    expect(mainCardOf([marked('1', 1, 2), draft], false)).toMatchObject({ kind: 'continue', blocked: true });
    expect(mainCardOf([attempt({ id: 's', created: 1, submitted: true })], false)).toMatchObject({ kind: 'waiting', number: 1 });
    expect(mainCardOf([marked('1', 1, 3)], false)).toMatchObject({ kind: 'completed' });
    expect(mainCardOf([marked('1', 1, 1)], true)).toEqual({ kind: 'start', canStart: true });
  });

  it('names badges by grade only when there is a pass mark, and writes times in US English', () => {
    expect(attemptBadge(marked('1', 1, 1))).toBe('Not Yet Satisfactory');
    expect(attemptBadge(marked('1', 1, 0, { passMark: 0 }))).toBe('Submitted');
    expect(attemptBadge(attempt({}))).toBe('Draft');
    expect(formatAttemptTime('2024-03-10T11:05:00Z')).toMatch(/^Mar 10, 2024, \d\d:05 (AM|PM)$/);
  });

  it('carries answers from the most recently handed-in marked attempt', () => {
    const older = marked('old', 1, 1, { submittedAt: 100 });
    const newer = marked('new', 2, 1, { submittedAt: 200 });
    const unsent = attempt({ id: 'draft', created: 3, isMarkingComplete: true });
    expect(bestAttemptForAutofill([newer, older, unsent])?.id).toBe('new');
  });
});

describe('backups', () => {
  const content = [q('t', 'TextField'), q('n', 'NumberField'), q('locked', 'TextField'), { ...q('choice', 'FieldGroup', { requireUpToPassMarkOnly: true, limitToSelectedQuestions: true }, { passMark: 1 }), content: [q('c1', 'TextField'), q('c2', 'TextField')] }];
  const owned = attempt({ id: 'att', studentUserId: 'sam', moodleUserId: 0 });

  it('writes one entry per question, then the chosen ids of each choice section, owned by the student', () => {
    const backup = buildBackup(content, { t: 'hello', n: null, locked: 'x', c1: '', c2: '', choice: ['c1'] }, owned, formElementRegistry, new Date('2024-05-01T10:00:00Z'));
    expect(backup).toMatchObject({ version: 1, exportedAt: '2024-05-01T10:00:00.000Z', attemptId: 'att', moodleUserId: 'sam' });
    expect(backup.answers.map((a) => [a.contentId, a.answer])).toEqual([
      ['t', 'hello'],
      ['n', null],
      ['locked', 'x'],
      ['c1', null],
      ['c2', null],
      ['choice', ['c1']],
    ]);
  });

  it.each([
    ['not JSON', 'nope'],
    ['no answers list', '{"version":1}'],
    ['answers that are no list', '{"answers":{}}'],
  ])('refuses a malformed file: %s', (_name, text) => {
    expect(() => parseBackup(text)).toThrow(INVALID_BACKUP);
  });

  it.each([
    ['the same student', 'sam', true],
    ["a file naming nobody (0, as this program's attempts carry)", 0, true],
    ['another student', 'noor', false],
  ])('restores a file of %s', (_name, owner, accepted) => {
    const check = () => checkBackupOwner({ version: 1, exportedAt: '', attemptId: null, moodleUserId: owner as string | number, answers: [] }, owned);
    if (accepted) expect(check).not.toThrow();
    else expect(check).toThrow(OTHER_USERS_BACKUP);
  });

  it('restores only answers of this form, with a value, not carried over, and of the right shape', () => {
    const plan = restorePlan(
      {
        version: 1,
        exportedAt: '',
        attemptId: 'other-assessment',
        moodleUserId: null,
        answers: [
          { contentId: 't', type: 'TextField', answer: 'restored' },
          { contentId: 'n', type: 'NumberField', answer: 'twelve' },
          { contentId: 'locked', type: 'TextField', answer: 'overwrite?' },
          { contentId: 'elsewhere', type: 'TextField', answer: 'another assessment' },
          { contentId: 'c2', type: 'TextField', answer: null },
          { contentId: 'choice', type: 'FieldGroup', answer: ['c2'] },
        ],
      },
      content,
      new Set(['locked']),
      formElementRegistry,
    );
    expect(plan.map(({ element, value }) => [element.id, value])).toEqual([
      ['t', 'restored'],
      ['choice', ['c2']],
    ]);
  });
});

describe('the paper alternative', () => {
  const files = (names: string[]) => names.map((fileName) => ({ uploadId: fileName, fileName, fileSize: 1, mimeType: 'application/pdf' }));
  const withDocs = (offlineDocument: Record<string, ReturnType<typeof files>>, extra: Record<string, unknown> = {}) =>
    ({ data: { offlineDocument, startingQuestionNumber: 1, requiredDefault: true, assessmentType: 'traditional', ...extra } }) as unknown as QuillmereAttempt;

  it.each([
    ["the reseller's files, then everyone's", withDocs({ acme: files(['acme']), default: files(['default']), all: files(['all']) }, { offlineDocumentReseller: 'acme' }), ['acme', 'all']],
    ["the default files, then everyone's", withDocs({ default: files(['default']), all: files(['all']) }), ['default', 'all']],
    ["everyone's alone", withDocs({ all: files(['all']) }), ['all']],
    ['none', withDocs({}), []],
  ])('lists %s', (_name, held, expected) => {
    expect(offlineDownloads(held, '').files.map((file) => file.fileName)).toEqual(expected);
  });

  it('labels the files with the organisation only when the branding names it', () => {
    const held = withDocs({ all: files(['all']) }, { branding: { acme: {}, default: {} } });
    expect(offlineDownloads(held, 'acme').label).toBe('ACME');
    expect(offlineDownloads(held, '').label).toBe('DEFAULT');
    expect(offlineDownloads(held, 'other').label).toBe('DEFAULT');
  });
});
