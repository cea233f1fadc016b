import { describe, expect, it } from 'vitest';
import {
  attemptPageTarget,
  gradingOverviewTarget,
  pageLabelFor,
  studentAttemptLabel,
  studentSelectionTarget,
  type Resolved,
} from './navigation';

describe('page labels', () => {
  it.each<[string, string, unknown, string | undefined, string]>([
    ['the page’s own label wins', '/assessment/a/grade/preview/form', null, 'Attempts', 'Attempts'],
    ['a student report', '/assessment/a/grade/preview/student-report/u', null, undefined, 'Student report'],
    ['the preview', '/assessment/a/grade/preview/form', null, undefined, 'Preview'],
    ['a trainer in an attempt just created', '/assessment/a/grade/users/u/attempts/t/form', { assessmentAttemptMode: 'new' }, undefined, 'New Attempt'],
    ['a trainer in another attempt', '/assessment/a/grade/users/u/attempts/t/form', { assessmentAttemptMode: 'edit' }, undefined, 'Edit Attempt'],
    ['a trainer with no state', '/assessment/a/grade/users/u/attempts/t/form', null, undefined, 'Edit Attempt'],
    ['marking', '/assessment/a/grade/users/u/attempts/t', null, undefined, 'Grading'],
    ['an attempt', '/attempt/t', null, undefined, 'Attempt'],
    ['anything else', '/assessment/a', null, undefined, 'Assessment'],
  ])('%s', (_name, path, state, own, expected) => expect(pageLabelFor(path, state, own)).toBe(expected));

  it.each<[string, { submitted?: boolean; isMarkingComplete?: boolean } | undefined, unknown, string]>([
    ['not loaded yet', undefined, null, 'Attempt'],
    ['marked', { submitted: true, isMarkingComplete: true }, { assessmentAttemptMode: 'new' }, 'View Feedback'],
    ['handed in', { submitted: true }, null, 'Submitted Attempt'],
    ['just created', { submitted: false }, { assessmentAttemptMode: 'new' }, 'New Attempt'],
    ['a draft', { submitted: false }, { assessmentAttemptMode: 'edit' }, 'Continue Attempt'],
  ])("a student's attempt page reads %s", (_name, attempt, state, expected) => expect(studentAttemptLabel(attempt, state)).toBe(expected));
});

describe('where the screens navigate', () => {
  it.each<[string, () => Resolved, Resolved]>([
    ['a step back in history', () => studentSelectionTarget(-1, undefined, 'n1'), { delta: -1 }],
    ['the attempt just created', () => studentSelectionTarget('/attempt/n1', { state: { from: 'list' } }, 'n1'), { path: '/attempt/n1', state: { from: 'list', assessmentAttemptMode: 'new' } }],
    ['another attempt', () => studentSelectionTarget({ pathname: '/attempt/o1', search: '?x=1' }, { replace: true }, 'n1'), { path: '/attempt/o1?x=1', state: { assessmentAttemptMode: 'edit' }, replace: true }],
    ['the attempt form’s root', () => attemptPageTarget('/', { state: { done: true } }, 'a/1'), { path: '/assessment/a%2F1', state: { done: true } }],
    ['another path of the attempt form', () => attemptPageTarget('/attempt/t2', undefined, 'a1'), { path: '/attempt/t2', state: undefined }],
    ['the overview’s attempt just created', () => gradingOverviewTarget('/users/u1/attempts/n1/form', undefined, 'a1', 'n1'), { path: '/assessment/a1/grade/users/u1/attempts/n1/form', state: { assessmentAttemptMode: 'new' } }],
    ['the overview’s other attempt form', () => gradingOverviewTarget('/users/u1/attempts/o1/form', { replace: true }, 'a1', 'n1'), { path: '/assessment/a1/grade/users/u1/attempts/o1/form', state: { assessmentAttemptMode: 'edit' }, replace: true }],
    ['the overview’s marking page, without state', () => gradingOverviewTarget('/users/u1/attempts/o1', { state: { x: 1 } }, 'a1', undefined), { path: '/assessment/a1/grade/users/u1/attempts/o1' }],
    ['the overview’s root', () => gradingOverviewTarget('/', undefined, 'a1', undefined), { path: '/assessment/a1/grade' }],
  ])('%s', (_name, resolve, expected) => expect(resolve()).toEqual(expected));
});
