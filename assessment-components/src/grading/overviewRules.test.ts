import { describe, expect, it } from 'vitest';
import type { QuillmereAttempt } from '../model';
import { attemptCellTone, attemptTooltipLines, canRevertToDraft, createAttemptState, numberedAttempts } from './overviewRules';

const attempt = (id: string, fields: Partial<QuillmereAttempt> = {}): QuillmereAttempt =>
  ({ id, assessmentId: 'as', moodleUserId: 0, content: [], answers: [], notes: null, submitted: false, isMarkingComplete: false, canRetry: false, ...fields }) as QuillmereAttempt;
const marked = (id: string, day: number, finalGrade: number, fields: Partial<QuillmereAttempt> = {}) =>
  attempt(id, { created: `2026-03-0${day}T09:00:00Z`, submitted: true, submittedAt: `2026-03-0${day}T10:00:00Z`, isMarkingComplete: true, finalGrade, maxMarks: 4, passMark: 3, ...fields });

describe('the students’ overview', () => {
  it('numbers attempts from the oldest and lists the newest first, whatever order they arrive in', () => {
    const list = numberedAttempts([attempt('b', { created: 1_772_000_000 }), attempt('c', { created: '2026-03-01T00:00:00Z' }), attempt('a', { created: 1_771_000_000_000 })]);
    expect(list.map(({ attempt: { id }, number }) => `${id}#${number}`)).toEqual(['c#3', 'b#2', 'a#1']);
  });

  it.each<[string, QuillmereAttempt[], ReturnType<typeof createAttemptState>]>([
    ['no attempt yet', [], { enabled: true }],
    ['the newest still being worked on', [attempt('d', { created: 1 })], { enabled: false, reason: 'inProgress' }],
    ['the newest handed in and not marked', [attempt('d', { created: 1, submitted: true })], { enabled: false, reason: 'inProgress' }],
    ['the newest passed', [marked('a', 1, 1), marked('b', 2, 3, { allowedAttempts: 3 })], { enabled: false, reason: 'Passed' }],
    ['a failed attempt with attempts left', [marked('a', 1, 1, { allowedAttempts: 2 })], { enabled: true }],
    ['a failed attempt at the limit', [marked('a', 1, 1), marked('b', 2, 2, { allowedAttempts: 2 })], { enabled: false, reason: 'Limit' }],
    ['the limit of 1 when none is set', [marked('a', 1, 1)], { enabled: false, reason: 'Limit' }],
    ['the limit reached but another attempt allowed', [marked('a', 1, 1, { canRetry: true })], { enabled: true }],
    ['the limit read from the attempt’s data', [marked('a', 1, 1, { data: { allowedAttempts: 2 } as never })], { enabled: true }],
  ])('create button: %s', (_name, attempts, expected) => {
    expect(createAttemptState(attempts)).toEqual(expected);
  });

  it.each<[string, Partial<QuillmereAttempt>, string]>([
    ['a draft', {}, 'draft'],
    ['handed in without a grade', { submitted: true }, 'awaitingGrade'],
    ['graded at the pass mark', { submitted: true, finalGrade: 3, passMark: 3, maxMarks: 4 }, 'passed'],
    ['graded below it', { submitted: true, finalGrade: 2.5, passMark: 3, maxMarks: 4 }, 'notPassed'],
  ])('cell colour: %s', (_name, fields, tone) => {
    expect(attemptCellTone(attempt('x', fields))).toBe(tone);
  });

  it('describes an attempt in its tooltip with British dates', () => {
    expect(attemptTooltipLines(marked('a', 5, 2.5))).toEqual(['Submitted: 5 Mar 2026', '2.5 / 4 marks (63%)']);
    expect(attemptTooltipLines(attempt('d', { created: '2026-03-04T09:00:00Z' }))).toEqual(['Created: 4 Mar 2026']);
  });

  it('offers revert only for a handed-in attempt not yet marked', () => {
    expect([attempt('d'), attempt('s', { submitted: true }), marked('m', 1, 3), undefined].map(canRevertToDraft)).toEqual([false, true, false, false]);
  });
});
