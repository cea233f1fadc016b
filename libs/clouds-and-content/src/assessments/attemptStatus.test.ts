import { describe, expect, it } from 'vitest';
import {
  attemptLabel,
  attemptStatus,
  averageScore,
  latestAttempt,
  summarizeProgress,
  type AssessmentProgress,
  type OverviewAttempt,
} from './attemptStatus';
import { mapWithConcurrency } from './mapWithConcurrency';
import { studentTileStatus, tileAccessibleName, tileContextLine } from './tileStatus';

const attempt = (fields: Partial<OverviewAttempt> = {}): OverviewAttempt => ({ id: 'x', assessmentId: 'a', submitted: false, isMarkingComplete: false, canRetry: false, ...fields });
const marked = (finalGrade: unknown, passMark: unknown, maxMarks?: unknown, extra: Partial<OverviewAttempt> = {}) =>
  attempt({ submitted: true, isMarkingComplete: true, finalGrade, passMark, maxMarks, ...extra } as Partial<OverviewAttempt>);

describe('a cell of the class progress and a student tile', () => {
  it.each<[string, OverviewAttempt | undefined, string, string, string, string]>([
    ['no attempt', undefined, 'not-started', 'Not started', 'Not started', 'Ready to start'],
    ['a draft', attempt(), 'in-progress', 'In progress', 'In progress', 'Continue assessment'],
    ['handed in', attempt({ submitted: true }), 'to-mark', 'Submitted', 'Submitted', 'Awaiting marking'],
    ['returned, though satisfactory', marked(7, 7, 10, { canRetry: true }), 'returned', 'Returned', 'Returned', 'Review feedback'],
    ['at the pass mark', marked(7, 7, 10), 'satisfactory', '7/10', 'Satisfactory', 'View feedback'],
    ['below the pass mark', marked(6.5, 7, 10), 'not-satisfactory', '6.5/10', 'Not yet satisfactory', 'View feedback'],
    ['a grade without marks possible', marked(4, 3, 0), 'satisfactory', '4', 'Satisfactory', 'View feedback'],
    ['a grade without pass mark', marked(4, undefined, 5), 'marked', '4/5', 'Marked', 'View feedback'],
    ['a pass mark that is no number', marked(4, '3', 5), 'marked', '4/5', 'Marked', 'View feedback'],
    ['a grade that is not finite', marked(Number.NaN, 3, 5), 'marked', 'Marked', 'Marked', 'View feedback'],
    ['marked without any grade', marked(undefined, undefined), 'marked', 'Marked', 'Marked', 'View feedback'],
  ])('%s', (_name, latest, status, label, tile, context) => {
    expect(attemptStatus(latest)).toBe(status);
    expect(attemptLabel(latest)).toBe(label);
    const shown = studentTileStatus({ isLoading: false, isError: false, attempts: latest ? [latest] : [] });
    expect(shown).toBe(tile);
    expect(tileContextLine('student', shown, 'Course')).toBe(context);
  });

  it('reads the loading and failed states, and names the tile for each viewer', () => {
    expect(studentTileStatus({ isLoading: true, isError: false, attempts: undefined })).toBe('Loading…');
    expect(studentTileStatus({ isLoading: false, isError: true, attempts: [] })).toBe('Status unavailable');
    expect(tileContextLine('student', 'Status unavailable', 'Course')).toBe('Status unavailable');
    expect(tileContextLine('teacher', 'View submissions', 'Course')).toBe('Open grading overview');
    expect(tileContextLine('other', undefined, '  ')).toBe('Online assessment');
    expect(tileAccessibleName('  Safety  ', 'student', 'Returned', 'Review feedback')).toBe('Safety, Returned, Review feedback');
    expect(tileAccessibleName('', 'other', undefined, 'Online assessment')).toBe('VET Assessment');
  });

  it('takes the latest attempt by created time in any form, the first of equal times', () => {
    const attempts = [
      attempt({ id: 'seconds', created: 1700000000 }),
      attempt({ id: 'same-in-ms', created: 1700000000000 }),
      attempt({ id: 'iso', created: '2023-01-01T00:00:00Z' }),
    ];
    expect(latestAttempt(attempts)?.id).toBe('seconds');
    expect(latestAttempt([])).toBeUndefined();
  });
});

describe('the class figures', () => {
  const column = (id: string, attempts: AssessmentProgress['attempts']): AssessmentProgress => ({ id, name: id, attempts });
  const columns = [
    column('a1', { s1: marked(8, 5, 10), s2: attempt({ submitted: true }), s3: undefined }),
    column('a2', { s1: marked(9, 5, 10, { canRetry: true }), s2: marked(4, 5, 8), s3: attempt() }),
  ];

  it('counts submissions and scores over every cell, leaving returned attempts out of both', () => {
    expect(summarizeProgress(columns, ['s1', 's2', 's3'])).toEqual({
      // Handed in or marked, not returned: a1/s1, a1/s2, a2/s2 of six cells.
      submissionRate: 50,
      // 80 % and 50 %.
      averageScore: 65,
      awaitingGrading: 1,
      notStarted: 1,
    });
    expect(summarizeProgress([], ['s1'])).toEqual({ submissionRate: undefined, averageScore: undefined, awaitingGrading: 0, notStarted: 0 });
  });

  it("averages a student's row the same way, with nothing to average as none", () => {
    expect(averageScore([columns[0].attempts.s1, columns[1].attempts.s1])).toBe(80);
    expect(averageScore([undefined, attempt({ submitted: true })])).toBeUndefined();
  });
});

describe('mapWithConcurrency', () => {
  const deferred = () => {
    let resolve!: () => void;
    let reject!: (error: Error) => void;
    const promise = new Promise<void>((res, rej) => ((resolve = res), (reject = rej)));
    return { promise, resolve, reject };
  };
  const settle = () => new Promise((r) => setTimeout(r, 0));

  it('keeps at most six of 13 calls open and answers in input order', async () => {
    let open = 0;
    let most = 0;
    const items = Array.from({ length: 13 }, (_, i) => i);
    const result = await mapWithConcurrency(items, async (n) => {
      open += 1;
      most = Math.max(most, open);
      await new Promise((r) => setTimeout(r, (13 - n) % 4));
      open -= 1;
      return n * 2;
    });
    expect(most).toBe(6);
    expect(result).toEqual(items.map((n) => n * 2));
  });

  it('rejects at the first failure and starts nothing after it, while running calls finish', async () => {
    const calls = Array.from({ length: 10 }, deferred);
    const started: number[] = [];
    const map = mapWithConcurrency(calls, (call, index) => {
      started.push(index);
      return call.promise;
    });
    await settle();
    expect(started).toEqual([0, 1, 2, 3, 4, 5]);
    calls[2].reject(new Error('down'));
    await expect(map).rejects.toThrow('down');
    calls[0].resolve();
    calls[1].resolve();
    await settle();
    expect(started).toEqual([0, 1, 2, 3, 4, 5]);
  });
});
