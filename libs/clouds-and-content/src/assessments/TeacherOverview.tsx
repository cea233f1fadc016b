import { assessmentQueryKeys } from '@quillmere/assessment-components/model';
import { Button, cn, ToggleGroup, ToggleGroupItem } from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { useMemo, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { attemptLabel, attemptStatus, averageScore, summarizeProgress, type AssessmentProgress, type AttemptStatus } from './attemptStatus';
import {
  cellAccessibleName,
  cellTitle,
  classResources,
  classStudents,
  filterStudents,
  firstToMark,
  initials,
  PROGRESS_FILTERS,
  studentName,
  type KnownUser,
  type ProgressCloud,
  type ProgressFilter,
} from './classProgress';
import { assessmentRoute, attemptGradingRoute, rememberProgressOrigin } from './openAssessment';
import { loadClassProgress } from './platformRequests';
import { useSignedInViewer } from './usePlatformAccess';

export interface TeacherOverviewProps {
  cloud: ProgressCloud;
  knownUsers: readonly KnownUser[];
  currentUserId: string | undefined;
  selectedCloudId: string | undefined;
}

const CELL_STYLE: Record<AttemptStatus, string> = {
  'not-started': 'qm-bg-slate-50 qm-text-slate-500 qm-border-slate-200',
  'in-progress': 'qm-bg-blue-50 qm-text-blue-800 qm-border-blue-200',
  'to-mark': 'qm-bg-purple-100 qm-text-purple-900 qm-border-purple-300 qm-font-semibold',
  satisfactory: 'qm-bg-green-100 qm-text-green-900 qm-border-green-300',
  'not-satisfactory': 'qm-bg-red-100 qm-text-red-900 qm-border-red-300',
  returned: 'qm-bg-amber-100 qm-text-amber-900 qm-border-amber-300',
  marked: 'qm-bg-green-50 qm-text-green-900 qm-border-green-200',
};

const AVATAR_STYLES = [
  'qm-bg-blue-100 qm-text-blue-800',
  'qm-bg-purple-100 qm-text-purple-800',
  'qm-bg-amber-100 qm-text-amber-900',
  'qm-bg-teal-100 qm-text-teal-800',
];

const LEGEND: ReadonlyArray<[AttemptStatus, string]> = [
  ['to-mark', 'To mark'],
  ['in-progress', 'In progress'],
  ['satisfactory', 'Satisfactory'],
  ['not-satisfactory', 'Not yet satisfactory'],
];

const percent = (value: number | undefined) => (value === undefined ? '—' : `${value}%`);

function Message({ children, role = 'status' }: { children: ReactNode; role?: 'status' | 'alert' }) {
  return (
    <div role={role} className="qm-rounded-lg qm-border qm-border-dashed qm-p-4 qm-text-center qm-text-sm qm-text-muted-foreground">
      {children}
    </div>
  );
}

function Figure({ title, value, note, children }: { title: string; value: string; note: string; children?: ReactNode }) {
  return (
    <div className="qm-flex qm-min-w-[8rem] qm-flex-1 qm-flex-col qm-rounded-lg qm-border qm-bg-card qm-p-3 qm-shadow-sm">
      <span className="qm-text-xs qm-font-medium qm-uppercase qm-tracking-wide qm-text-muted-foreground">{title}</span>
      <span className="qm-text-2xl qm-font-bold">{value}</span>
      <span className="qm-text-xs qm-text-muted-foreground">{note}</span>
      {children}
    </div>
  );
}

/** The class progress of one cloud: every student's latest attempt at each of its assessments. */
export function TeacherOverview({ cloud, knownUsers, currentUserId, selectedCloudId }: TeacherOverviewProps) {
  const { access } = useSignedInViewer();
  const navigate = useNavigate();
  const [filter, setFilter] = useState<ProgressFilter>('all');
  const students = useMemo(() => classStudents(cloud, knownUsers), [cloud, knownUsers]);
  const resources = useMemo(() => classResources(cloud), [cloud]);
  const studentIds = useMemo(() => students.map((s) => s.id), [students]);
  const resourceKey = resources.map((r) => `${r.type}:${r.id}`);

  const progress = useQuery({
    queryKey: assessmentQueryKeys.teacherCloudProgress(currentUserId ?? '', cloud.id, resourceKey, studentIds),
    queryFn: ({ signal }) => loadClassProgress(resources, studentIds, { ...access, signal }),
    enabled: !!access.accessToken && resources.length > 0 && students.length > 0,
    refetchOnMount: 'always',
  });

  if (resources.length === 0) return <Message>No assessments have been added to this cloud.</Message>;
  if (students.length === 0) return <Message>No student members are available for this cloud.</Message>;
  if (!access.accessToken) return <Message>Sign in to view class progress.</Message>;
  if (progress.isError) {
    return (
      <Message role="alert">
        <span className="qm-mr-2">Unable to load class progress. Please try again.</span>
        <Button variant="outline" size="sm" onClick={() => void progress.refetch()}>
          Retry
        </Button>
      </Message>
    );
  }
  if (!progress.data) return <Message>Loading class progress...</Message>;
  const columns = progress.data;
  if (columns.length === 0) return <Message>No published assessments are available in this cloud.</Message>;

  const summary = summarizeProgress(columns, studentIds);
  const shown = filterStudents(students, columns, filter);
  const open = (column: AssessmentProgress, studentId?: string) => {
    rememberProgressOrigin(column.id, cloud, selectedCloudId);
    const attempt = studentId ? column.attempts[studentId] : undefined;
    navigate(attempt && studentId ? attemptGradingRoute(column.id, studentId, attempt.id) : assessmentRoute(column.id));
  };
  const next = firstToMark(columns, studentIds);

  return (
    <div className="qm-flex qm-flex-col qm-gap-3" data-testid="class-progress">
      <div className="qm-flex qm-flex-wrap qm-gap-2">
        <button
          type="button"
          disabled={!next}
          aria-label={`Start marking ${summary.awaitingGrading} task attempts`}
          onClick={() => next && open(next.column, next.studentId)}
          className={cn(
            'qm-flex qm-min-w-[8rem] qm-flex-1 qm-flex-col qm-rounded-lg qm-border qm-p-3 qm-text-left qm-shadow-sm qm-transition-colors',
            next ? 'qm-border-purple-300 qm-bg-purple-50 hover:qm-bg-purple-100' : 'qm-cursor-default qm-bg-card',
          )}
        >
          <span className="qm-text-xs qm-font-medium qm-uppercase qm-tracking-wide qm-text-muted-foreground">To mark</span>
          <span className="qm-text-2xl qm-font-bold">{summary.awaitingGrading}</span>
          <span className={cn('qm-text-xs', next ? 'qm-font-semibold qm-text-purple-800' : 'qm-text-muted-foreground')}>
            {next ? 'Start marking →' : 'All marking up to date'}
          </span>
        </button>
        <Figure title="Submitted" value={percent(summary.submissionRate)} note="of all task attempts" />
        <Figure title="Average score" value={percent(summary.averageScore)} note="marked attempts only" />
        <Figure title="Not started" value={String(summary.notStarted)} note="task attempts" />
      </div>

      <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-x-4 qm-gap-y-2">
        <ToggleGroup type="single" value={filter} onValueChange={(value) => value && setFilter(value as ProgressFilter)} aria-label="Show students">
          {PROGRESS_FILTERS.map(([value, label]) => (
            <ToggleGroupItem key={value} value={value} size="sm" className="qm-h-8 qm-px-3 qm-text-xs">
              {label}
            </ToggleGroupItem>
          ))}
        </ToggleGroup>
        <ul className="qm-m-0 qm-flex qm-list-none qm-flex-wrap qm-gap-3 qm-p-0 qm-text-xs qm-text-muted-foreground" aria-label="Legend">
          {LEGEND.map(([status, label]) => (
            <li key={status} className="qm-flex qm-items-center qm-gap-1">
              <span className={cn('qm-inline-block qm-h-3 qm-w-3 qm-rounded-sm qm-border', CELL_STYLE[status])} aria-hidden />
              {label}
            </li>
          ))}
        </ul>
      </div>
      <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">
        {students.length} students · {columns.length} assessments · Latest attempts. Scores include completed grading; returned attempts are excluded.
      </p>

      {shown.length === 0 ? (
        <Message>No students match this filter.</Message>
      ) : (
        <div className="qm-overflow-x-auto qm-rounded-lg qm-border qm-bg-card">
          <table className="qm-w-full qm-border-collapse qm-text-sm">
            <caption className="qm-sr-only">Student results for {cloud.name}</caption>
            <thead>
              <tr className="qm-border-b qm-bg-muted">
                <th scope="col" className="qm-sticky qm-left-0 qm-z-10 qm-bg-muted qm-px-3 qm-py-2 qm-text-left qm-align-bottom qm-text-xs qm-font-semibold">
                  Student
                </th>
                {columns.map((column) => (
                  <th key={column.id} scope="col" className="qm-min-w-[5.5rem] qm-px-2 qm-py-2 qm-text-left qm-align-bottom">
                    <button
                      type="button"
                      className="qm-line-clamp-2 qm-cursor-pointer qm-border-0 qm-bg-transparent qm-p-0 qm-text-left qm-text-xs qm-font-semibold qm-text-primary-900 hover:qm-underline"
                      onClick={() => open(column)}
                    >
                      {column.name}
                    </button>
                  </th>
                ))}
                <th scope="col" className="qm-px-3 qm-py-2 qm-text-right qm-align-bottom qm-text-xs qm-font-semibold">
                  Avg.
                </th>
              </tr>
            </thead>
            <tbody>
              {shown.map((student, row) => {
                const name = studentName(student);
                const rowAverage = averageScore(columns.map((column) => column.attempts[student.id]));
                return (
                  <tr key={student.id} className="qm-border-b last:qm-border-0">
                    <th scope="row" className="qm-sticky qm-left-0 qm-z-10 qm-bg-card qm-px-3 qm-py-1.5 qm-text-left qm-font-medium">
                      <span className="qm-flex qm-items-center qm-gap-2">
                        <span className={cn('qm-flex qm-h-7 qm-w-7 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full qm-text-xs qm-font-bold', AVATAR_STYLES[row % 4])} aria-hidden>
                          {initials(student)}
                        </span>
                        <span className="qm-whitespace-nowrap">{name}</span>
                      </span>
                    </th>
                    {columns.map((column) => {
                      const attempt = column.attempts[student.id];
                      const status = attemptStatus(attempt);
                      return (
                        <td key={column.id} className="qm-px-2 qm-py-1.5">
                          <button
                            type="button"
                            data-status={status}
                            title={cellTitle(attempt)}
                            aria-label={cellAccessibleName(name, column.name, attempt)}
                            onClick={() => open(column, student.id)}
                            className={cn('qm-w-full qm-whitespace-nowrap qm-rounded-md qm-border qm-px-2 qm-py-1 qm-text-xs qm-transition-shadow hover:qm-shadow', CELL_STYLE[status])}
                          >
                            {attemptLabel(attempt)}
                          </button>
                        </td>
                      );
                    })}
                    <td className="qm-px-3 qm-py-1.5 qm-text-right qm-font-semibold">{percent(rowAverage)}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}
