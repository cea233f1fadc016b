import { personName } from '@quillmere/common';
import { attemptLabel, attemptStatus, STATUS_TEXT, type AssessmentProgress } from './attemptStatus';
import type { ClassResource } from './platformRequests';

export interface KnownUser {
  id: string;
  role?: string;
  firstName?: string | null;
  lastName?: string | null;
  email?: string | null;
}

export interface ProgressCloud {
  id: string;
  name: string;
  members?: readonly string[];
  resources?: ReadonlyArray<{ id: string; type: string }>;
}

/** The cloud's students: known users of role "Student" who are its members, in the known order. */
export function classStudents(cloud: ProgressCloud, knownUsers: readonly KnownUser[]): KnownUser[] {
  const members = new Set(cloud.members ?? []);
  return knownUsers.filter((user) => user.role === 'Student' && members.has(user.id));
}

export function classResources(cloud: ProgressCloud): ClassResource[] {
  return (cloud.resources ?? []).filter((r): r is ClassResource => r.type === 'VETAssessment' || r.type === 'AssessmentGroup');
}

export const studentName = (user: KnownUser) => personName(user) || user.email?.trim() || 'Student';

/** The avatar's letters: the first of the first and last names, "?" when there are none. */
export function initials(user: KnownUser): string {
  const letters = [user.firstName, user.lastName].map((name) => name?.trim().charAt(0) ?? '').join('').toUpperCase();
  return letters || '?';
}

export type ProgressFilter = 'all' | 'needs-marking' | 'not-satisfactory';

export const PROGRESS_FILTERS: ReadonlyArray<[ProgressFilter, string]> = [
  ['all', 'All students'],
  ['needs-marking', 'Needs marking'],
  ['not-satisfactory', 'Not yet satisfactory'],
];

export function filterStudents(students: readonly KnownUser[], columns: readonly AssessmentProgress[], filter: ProgressFilter): KnownUser[] {
  if (filter === 'all') return [...students];
  const wanted = filter === 'needs-marking' ? 'to-mark' : 'not-satisfactory';
  return students.filter((student) => columns.some((column) => attemptStatus(column.attempts[student.id]) === wanted));
}

/** The first cell to mark: columns in order, and students in order within a column. */
export function firstToMark(columns: readonly AssessmentProgress[], studentIds: readonly string[]) {
  for (const column of columns) {
    for (const studentId of studentIds) {
      const attempt = column.attempts[studentId];
      if (attemptStatus(attempt) === 'to-mark') return { column, studentId, attempt: attempt! };
    }
  }
  return undefined;
}

/** "Sam Student, Safety: Satisfactory (7/10). Open attempt"; the label only when it says more. */
export function cellAccessibleName(student: string, assessment: string, attempt: AssessmentProgress['attempts'][string]): string {
  const text = STATUS_TEXT[attemptStatus(attempt)];
  const label = attemptLabel(attempt);
  return `${student}, ${assessment}: ${text}${label === text ? '' : ` (${label})`}. ${attempt ? 'Open attempt' : 'Open assessment'}`;
}

/** A cell's tooltip: the verdict for graded cells, the label otherwise. */
export function cellTitle(attempt: AssessmentProgress['attempts'][string]): string {
  const status = attemptStatus(attempt);
  if (status === 'not-satisfactory') return 'Not yet satisfactory';
  if (status === 'satisfactory') return 'Satisfactory';
  return attemptLabel(attempt);
}
