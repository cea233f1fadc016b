import { describe, expect, it } from 'vitest';
import type { AssessmentProgress, OverviewAttempt } from './attemptStatus';
import { cellAccessibleName, cellTitle, classStudents, filterStudents, firstToMark, initials, studentName } from './classProgress';
import { codesLine, infoHtml } from './infoText';

const attempt = (fields: Partial<OverviewAttempt>): OverviewAttempt => ({ id: 't', assessmentId: 'a', submitted: false, isMarkingComplete: false, canRetry: false, ...fields });
const toMark = attempt({ id: 'm', submitted: true });
const failed = attempt({ submitted: true, isMarkingComplete: true, finalGrade: 1, passMark: 2, maxMarks: 2 });
const passed = attempt({ submitted: true, isMarkingComplete: true, finalGrade: 2, passMark: 2, maxMarks: 2 });
const columns: AssessmentProgress[] = [
  { id: 'a1', name: 'Safety', attempts: { s1: passed, s2: failed, s3: undefined } },
  { id: 'a2', name: 'Storage', attempts: { s1: undefined, s2: attempt({}), s3: toMark } },
];
const people = [
  { id: 's1', role: 'Student', firstName: ' Sam ', lastName: 'Student' },
  { id: 't1', role: 'Teacher', firstName: 'Tara' },
  { id: 's2', role: 'Student', email: 'noor@school.test' },
  { id: 's3', role: 'Student' },
  { id: 's4', role: 'Student', firstName: 'Away' },
];

describe('the class table', () => {
  it("takes the cloud's student members in the known order, named by name, e-mail or 'Student'", () => {
    const students = classStudents({ id: 'c', name: 'C', members: ['s3', 's1', 't1', 's2'] }, people);
    expect(students.map(studentName)).toEqual(['Sam Student', 'noor@school.test', 'Student']);
    expect(students.map(initials)).toEqual(['SS', '?', '?']);
  });

  it('filters students with a cell to mark or not yet satisfactory, and finds the first cell to mark by column', () => {
    const students = people.filter((p) => p.role === 'Student');
    expect(filterStudents(students, columns, 'needs-marking').map((s) => s.id)).toEqual(['s3']);
    expect(filterStudents(students, columns, 'not-satisfactory').map((s) => s.id)).toEqual(['s2']);
    expect(filterStudents(students, columns, 'all')).toHaveLength(4);
    expect(firstToMark(columns, ['s1', 's2', 's3'])).toMatchObject({ studentId: 's3', column: { id: 'a2' } });
    expect(firstToMark(columns.slice(0, 1), ['s1', 's2', 's3'])).toBeUndefined();
  });

  it.each<[string, OverviewAttempt | undefined, string, string]>([
    ['no attempt', undefined, 'Sam, Safety: Not started. Open assessment', 'Not started'],
    ['a grade', passed, 'Sam, Safety: Satisfactory (2/2). Open attempt', 'Satisfactory'],
    ['below the pass mark', failed, 'Sam, Safety: Not yet satisfactory (1/2). Open attempt', 'Not yet satisfactory'],
    ['handed in', toMark, 'Sam, Safety: To mark (Submitted). Open attempt', 'Submitted'],
    ['a draft', attempt({}), 'Sam, Safety: In progress. Open attempt', 'In progress'],
  ])('names a cell with %s', (_name, cell, name, title) => {
    expect(cellAccessibleName('Sam', 'Safety', cell)).toBe(name);
    expect(cellTitle(cell)).toBe(title);
  });
});

describe('the information dialog', () => {
  it.each([
    ['percent-escaped HTML decoded', '%3Cp%3EBring%20gloves%3C%2Fp%3E', '<p>Bring gloves</p>'],
    ['a stray percent shown as it stands', '<p>100% effort</p>', '<p>100% effort</p>'],
    ['scripts removed after decoding', '%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E', '<img src="x">'],
    ['scripts removed from a text that does not decode', '<p onclick="x()">50%</p><script>alert(1)</script>', '<p>50%</p>'],
    ['nothing', '', ''],
  ])('%s', (_name, value, expected) => expect(infoHtml(value)).toBe(expected));

  it('joins the codes present', () => {
    expect(codesLine(' WS-01 ', 'SITX')).toBe('WS-01 / SITX');
    expect(codesLine('', '  ')).toBe('');
  });
});
