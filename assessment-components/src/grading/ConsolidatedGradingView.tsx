import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Table,
  TableBody,
  TableCell,
  TableHead,
  TableHeader,
  TableRow,
  Tooltip,
  TooltipContent,
  TooltipProvider,
  TooltipTrigger,
  cn,
} from '@quillmere/ui';
import { keepPreviousData, useQuery, useQueryClient } from '@tanstack/react-query';
import { Eye, FileText, Loader2, Plus } from 'lucide-react';
import { useMemo, useState } from 'react';
import type { QuillmereAttempt } from '../model';
import type { ElementInstance } from '../elements/types';
import { buildAutofillAnswers } from '../runtime/autofill';
import { bestAttemptForAutofill } from '../runtime/attemptRules';
import type { ConsolidatedGradingViewProps, GradingUser } from '../screens/types';
import {
  attemptCellTone,
  attemptTooltipLines,
  canRevertToDraft,
  createAttemptState,
  numberedAttempts,
  type AttemptCellTone,
  type NumberedAttempt,
} from './overviewRules';

const CELL_TONE: Record<AttemptCellTone, string> = {
  passed: 'qm-border-emerald-600 qm-bg-emerald-500 qm-text-white hover:qm-bg-emerald-600',
  notPassed: 'qm-border-red-600 qm-bg-red-500 qm-text-white hover:qm-bg-red-600',
  awaitingGrade: 'qm-border-amber-400 qm-bg-amber-300 qm-text-amber-950 hover:qm-bg-amber-400',
  draft: 'qm-border-slate-300 qm-bg-slate-200 qm-text-slate-800 hover:qm-bg-slate-300',
};

const enc = encodeURIComponent;

interface Reverting {
  attempt: NumberedAttempt;
  student: GradingUser;
}

/** Every student's attempts at one assessment, with grading, editing, reverting and new attempts. */
export function ConsolidatedGradingView({ assessmentId, users, onGetAttemptsByStudents, onGetAssessmentContent, onCreateAttempt, onRevertToDraft, navigate }: ConsolidatedGradingViewProps) {
  const queryClient = useQueryClient();
  const students = useMemo(() => users.filter((user) => user.role === 'student'), [users]);
  const studentIds = useMemo(() => students.map((student) => student.id), [students]);
  const attemptsKey = ['grading-overview', assessmentId, 'attempts', studentIds] as const;
  const attempts = useQuery({
    queryKey: attemptsKey,
    queryFn: () => onGetAttemptsByStudents(studentIds),
    enabled: studentIds.length > 0,
    // When only the people change, the rows keep what they showed while the new load runs.
    placeholderData: keepPreviousData,
  });
  const content = useQuery({ queryKey: ['grading-overview', assessmentId, 'content'], queryFn: () => onGetAssessmentContent(), staleTime: Infinity });
  const [reverting, setReverting] = useState<Reverting | undefined>(undefined);
  const [creating, setCreating] = useState<string | undefined>(undefined);

  if (users.length === 0) return <p className="qm-m-0 qm-p-4 qm-text-sm qm-text-muted-foreground">Please select a group.</p>;
  if (attempts.isError) {
    return (
      <div role="alert" className="qm-flex qm-items-center qm-gap-3 qm-rounded-lg qm-border qm-border-destructive/30 qm-bg-destructive/5 qm-p-4 qm-text-sm">
        <span className="qm-flex-1">Error: {attempts.error.message}</span>
        <Button variant="outline" size="sm" onClick={() => window.location.reload()}>
          Retry
        </Button>
      </div>
    );
  }
  if (studentIds.length > 0 && !attempts.data) return <p role="status" className="qm-m-0 qm-p-4 qm-text-sm qm-text-muted-foreground">Loading students and attempts...</p>;

  const byStudent = attempts.data ?? {};
  const numbered = new Map(students.map((student) => [student.id, numberedAttempts(byStudent[student.id] ?? [])]));
  const columns = Math.max(1, ...[...numbered.values()].map((list) => list.length));
  const refreshing = attempts.isFetching && attempts.isPlaceholderData;

  const grade = (student: GradingUser, attempt: QuillmereAttempt) => navigate(`/users/${enc(student.id)}/attempts/${enc(attempt.id)}`);
  const edit = (student: GradingUser, attempt: QuillmereAttempt) => navigate(`/users/${enc(student.id)}/attempts/${enc(attempt.id)}/form`);

  const create = async (student: GradingUser) => {
    setCreating(student.id);
    try {
      const loaded = content.data ?? (await content.refetch()).data;
      const best = bestAttemptForAutofill(byStudent[student.id] ?? []);
      const answers = buildAutofillAnswers((loaded?.content ?? []) as ElementInstance[], best);
      const [created] = await onCreateAttempt({ assessmentId, moodleUserId: student.id, answers, submitted: false } as Parameters<typeof onCreateAttempt>[0]);
      if (created?.id) navigate(`/users/${enc(student.id)}/attempts/${enc(created.id)}/form`);
    } catch {
      // The host says why the attempt could not be made.
    } finally {
      setCreating(undefined);
    }
  };

  const revert = async () => {
    if (!reverting) return;
    const { attempt } = reverting;
    setReverting(undefined);
    await onRevertToDraft(attempt.attempt.id);
    queryClient.setQueryData<Record<string, QuillmereAttempt[]>>(attemptsKey, (held) =>
      held && Object.fromEntries(Object.entries(held).map(([id, list]) => [id, list.map((entry) => (entry.id === attempt.attempt.id ? { ...entry, submitted: false } : entry))])),
    );
  };

  return (
    <TooltipProvider delayDuration={200}>
      <section className="qm-flex qm-flex-col qm-gap-4 qm-rounded-xl qm-border qm-bg-card qm-p-5 qm-shadow-sm" data-testid="grading-overview" aria-label="Student Attempts Overview">
        <header className="qm-flex qm-flex-wrap qm-items-start qm-justify-between qm-gap-3">
          <div className="qm-flex qm-flex-col qm-gap-1">
            <h3 className="qm-m-0 qm-text-lg qm-font-semibold">Student Attempts Overview</h3>
            <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">View and manage all student attempts in one place</p>
          </div>
          <Button variant="outline" onClick={() => navigate('/preview/form')}>
            <Eye className="qm-h-4 qm-w-4" /> Preview Assessment
          </Button>
        </header>
        {students.length === 0 ? (
          <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">No students found for this assessment</p>
        ) : (
          <div className="qm-overflow-x-auto qm-rounded-lg qm-border">
            <Table>
              <TableHeader>
                <TableRow>
                  <TableHead className="qm-min-w-40">Student</TableHead>
                  {Array.from({ length: columns }, (_, index) => (
                    <TableHead key={index} className="qm-whitespace-nowrap qm-text-center">
                      {index === 0 ? 'Most Recent Attempt' : 'Earlier Attempt'}
                    </TableHead>
                  ))}
                  <TableHead className="qm-text-right">Actions</TableHead>
                </TableRow>
              </TableHeader>
              <TableBody>
                {students.map((student) => {
                  const list = numbered.get(student.id) ?? [];
                  const state = createAttemptState(byStudent[student.id] ?? []);
                  const name = `${student.firstname} ${student.lastname}`.trim();
                  return (
                    <TableRow key={student.id} data-student={student.id}>
                      <TableCell className="qm-font-medium">{name}</TableCell>
                      {Array.from({ length: columns }, (_, index) => {
                        const entry = list[index];
                        return (
                          <TableCell key={index} className="qm-text-center">
                            {refreshing && !entry ? (
                              <Loader2 className="qm-mx-auto qm-h-4 qm-w-4 qm-animate-spin qm-text-muted-foreground" aria-label="Loading" />
                            ) : entry ? (
                              <AttemptCell entry={entry} newest={index === 0} onGrade={() => grade(student, entry.attempt)} onEdit={() => edit(student, entry.attempt)} onRevert={() => setReverting({ attempt: entry, student })} />
                            ) : null}
                          </TableCell>
                        );
                      })}
                      <TableCell className="qm-text-right">
                        <span className="qm-inline-flex qm-flex-wrap qm-justify-end qm-gap-2">
                          <Button size="sm" variant="outline" onClick={() => navigate(`/preview/student-report/${enc(student.id)}`)} aria-label={`Student Report for ${name}`}>
                            <FileText className="qm-h-4 qm-w-4" aria-hidden /> Student Report
                          </Button>
                          <Button size="sm" className="qm-min-w-36" disabled={!state.enabled || creating !== undefined} onClick={() => void create(student)} aria-label={`New attempt for ${name}`}>
                            {creating === student.id ? (
                              <Loader2 className="qm-h-4 qm-w-4 qm-animate-spin" aria-hidden />
                            ) : (
                              (state.enabled || state.reason === 'inProgress') && <Plus className="qm-h-4 qm-w-4" aria-hidden />
                            )}
                            {state.enabled || state.reason === 'inProgress' ? 'New Attempt' : state.reason}
                          </Button>
                        </span>
                      </TableCell>
                    </TableRow>
                  );
                })}
              </TableBody>
            </Table>
          </div>
        )}
      </section>
      <AlertDialog open={reverting !== undefined} onOpenChange={(open) => !open && setReverting(undefined)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Revert to Draft?</AlertDialogTitle>
            <AlertDialogDescription>
              {reverting &&
                `This will revert attempt #${reverting.attempt.number} for ${reverting.student.firstname} ${reverting.student.lastname} back to draft status. The student will be able to edit and resubmit their attempt.`}
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Cancel</AlertDialogCancel>
            <AlertDialogAction onClick={() => void revert()}>Revert to Draft</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </TooltipProvider>
  );
}

function AttemptCell({ entry, newest, onGrade, onEdit, onRevert }: { entry: NumberedAttempt; newest: boolean; onGrade: () => void; onEdit: () => void; onRevert: () => void }) {
  const tone = attemptCellTone(entry.attempt);
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <button
          type="button"
          data-tone={tone}
          aria-label={`Attempt ${entry.number}: ${attemptTooltipLines(entry.attempt).join(', ')}`}
          onClick={onGrade}
          className={cn('qm-min-w-12 qm-rounded-md qm-border qm-px-3 qm-py-1 qm-text-sm qm-font-semibold qm-transition-colors focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring', CELL_TONE[tone])}
        >
          #{entry.number}
        </button>
      </TooltipTrigger>
      <TooltipContent className="qm-flex qm-flex-col qm-gap-2 qm-p-3">
        {attemptTooltipLines(entry.attempt).map((line) => (
          <span key={line} className="qm-text-xs">
            {line}
          </span>
        ))}
        <span className="qm-flex qm-gap-1">
          <Button size="sm" variant="secondary" onClick={onGrade}>
            Grade
          </Button>
          <Button size="sm" variant="outline" onClick={onEdit}>
            Edit
          </Button>
          {newest && canRevertToDraft(entry.attempt) && (
            <Button size="sm" variant="destructive" onClick={onRevert}>
              Revert to Draft
            </Button>
          )}
        </span>
      </TooltipContent>
    </Tooltip>
  );
}
