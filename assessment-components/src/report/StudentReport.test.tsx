import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import '../elements/index';
import type { QuillmereAttempt } from '../model';
import type { StudentReportProps } from '../screens/types';
import { StudentReport } from './StudentReport';

const content = [
  { id: 'intro', type: 'ParagraphField', extraAttributes: { text: '<p>Read carefully.</p>' } },
  {
    id: 'q1',
    type: 'TextField',
    extraAttributes: { labelHtml: '<p>Name a hazard.</p>', criteria: [{ id: 'c1', criteria: 'Names a real hazard', marks: 1 }] },
    passMark: 1,
    maxMarks: 1,
  },
  {
    id: 'g2',
    type: 'FieldGroup',
    extraAttributes: { labelHtml: '<p>About gloves</p>' },
    content: [
      { id: 'g2a', type: 'TextField', extraAttributes: { labelHtml: '<p>When do you wear them?</p>' }, passMark: 1, maxMarks: 1 },
      { id: 'g2b', type: 'TextField', extraAttributes: { labelHtml: '<p>When do you change them?</p>' }, passMark: 1, maxMarks: 1 },
    ],
  },
];

const attempt = (id: string, created: string, fields: Record<string, unknown>): QuillmereAttempt =>
  ({ id, assessmentId: 'a', moodleUserId: 0, content, answers: [], notes: null, submitted: true, submittedAt: created, isMarkingComplete: true, canRetry: true, created, ...fields }) as unknown as QuillmereAttempt;

const day = (iso: string) => new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'short', year: 'numeric' }).format(Date.parse(iso));
const attemptNumbers = (root: HTMLElement) => Array.from(root.querySelectorAll('[data-report-attempt]'), (box) => box.firstElementChild?.textContent);

const props = (fields: Partial<StudentReportProps>): StudentReportProps => ({
  assessmentId: 'a',
  student: { firstname: 'Sam', lastname: 'Student' },
  attempts: [],
  assessment: undefined,
  isLoading: false,
  error: undefined,
  onBack: () => {},
  ...fields,
});

describe('the student report on screen', () => {
  it.each([
    ['loading', { isLoading: true }, 'Loading student report...'],
    ['a failed load', { error: 'Server said no' }, 'Error: Server said no'],
    ['no such student', { student: { firstname: '', lastname: '' } }, 'Student not found.'],
    ['no attempts', {}, 'No attempts yet for this student.'],
  ])('says so for %s', (_name, fields, text) => {
    render(<StudentReport {...props(fields)} />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it('offers the way back beside a failure only when asked', () => {
    const { rerender } = render(<StudentReport {...props({ error: 'Gone', showBackButton: true })} />);
    expect(screen.getByRole('button', { name: 'Back to Students' })).toBeTruthy();
    rerender(<StudentReport {...props({ error: 'Gone' })} />);
    expect(screen.queryByRole('button', { name: 'Back to Students' })).toBeNull();
  });

  it('shows each question with the attempts that count, graded or not, and the general feedback', () => {
    const attempts = [
      // Newest first, as the server lists them: the third is not marked yet.
      attempt('third', '2026-03-15T10:00:00Z', { isMarkingComplete: false, notes: '<p>Not marked, not shown</p>', answers: [{ contentId: 'g2b', answer: 'When they tear', marks: null }] }),
      attempt('second', '2026-03-08T10:00:00Z', {
        answers: [
          { contentId: 'q1', answer: 'A wet floor', marks: 1, criterionResults: [{ criterionId: 'c1', marks: 1 }] },
          { contentId: 'g2', answer: null, notes: '<p>Nearly there.</p>', answers: [{ contentId: 'g2a', answer: 'Always', marks: 1 }] },
        ],
      }),
      attempt('first', '2026-03-01T10:00:00Z', { notes: '<p>Try question 1 again.</p>', answers: [{ contentId: 'q1', answer: '', marks: 0, notes: '<p>Name one.</p>' }, { contentId: 'g2a', answer: 'Sometimes' }] }),
    ];
    render(<StudentReport {...props({ attempts })} />);

    const first = screen.getByRole('region', { name: 'Question 1' });
    expect(attemptNumbers(first)).toEqual([`Attempt 1 — ${day('2026-03-01T10:00:00Z')}`, `Attempt 2 — ${day('2026-03-08T10:00:00Z')}`]);
    expect(within(first).getByText('No answer provided')).toBeTruthy();
    expect(within(first).getByText('0 / 1 marks ✗ Incorrect')).toBeTruthy();
    expect(within(first).getByText('1 / 1 marks ✓ Correct')).toBeTruthy();
    expect(within(first).getByText('Met')).toBeTruthy();

    // The group is never passed: every attempt that answered inside it, the nested answer found.
    const group = screen.getByRole('region', { name: 'Question 2' });
    expect(attemptNumbers(group)).toHaveLength(3);
    expect(within(group).getAllByText('2a.')).toHaveLength(3);
    expect(within(group).getByText('Always')).toBeTruthy();
    expect(within(group).getByText('Nearly there.')).toBeTruthy();
    expect(within(group).getAllByText('This question has not been graded yet.')).toHaveLength(3);
    // The unmarked attempt shows the answers without any grading lines.
    const third = group.querySelector('[data-report-attempt="3"]') as HTMLElement;
    expect(within(third).getByText('When they tear')).toBeTruthy();
    expect(within(third).queryByText(/Grade:|not been graded/)).toBeNull();

    const feedback = screen.getByRole('region', { name: 'General Feedback' });
    expect(attemptNumbers(feedback)).toEqual([`Attempt 1 — ${day('2026-03-01T10:00:00Z')}`]);
    expect(within(feedback).getByText('Try question 1 again.')).toBeTruthy();
    expect(within(feedback).queryByText('Not marked, not shown')).toBeNull();
  });
});
