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
  Label,
  Switch,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  TooltipProvider,
  cn,
  toast,
} from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { CheckCircle2, Loader2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type ComponentType, type ReactNode } from 'react';
import { useForm, useWatch } from 'react-hook-form';
import { formatMarks, practicalFieldsOf, questionNumbers, type AttemptAnswer, type QuillmereAttempt, type UploadDoc } from '../model';
import { HtmlView } from '../html/HtmlView';
import { flushPendingEdits } from '../rich-text/pendingEdits';
import { RichTextEditor } from '../rich-text/editors';
import { definitionOf } from '../elements/registry';
import type { AnswerUpdate, ElementInstance, GradingComponentProps, ReviewComponentProps } from '../elements/types';
import { OrphanedAnswers, orphanedAnswers } from '../form/AttemptPanels';
import { RestoreBackupDialog, type RestoreDialogTexts, type RestorePreviewEntry } from '../form/RestoreBackupDialog';
import { MountWhenNear } from '../form/runtimeContext';
import { SaveStatus, saveStateOf } from '../form/SaveStatus';
import { downloadText } from '../form/download';
import { elementIdsOf } from '../runtime/formAnswers';
import type { AssessmentGraderProps } from '../screens/types';
import { useAttemptStore } from '../screens/useAttemptStore';
import {
  FEEDBACK_TOO_SHORT,
  MARKS_REQUIRED,
  buildGradingBackup,
  checkCompletion,
  completionUpdates,
  gradeOf,
  gradingBackupFileName,
  gradingFormDefaults,
  hasOfflineSubmission,
  isFeedbackLongEnough,
  parseGradingBackup,
  restoreGradingValues,
  retrySavingUpdates,
  storedAnswersById,
  unchosenQuestionsOf,
  type GradingFormValues,
  type OfflineResult,
  type RestorableBackup,
} from './gradingForm';
import { OfflineFeedbackTab, type AttemptDocument } from './OfflineFeedbackTab';
import { allowedAttemptsOf } from './overviewRules';
import { QuestionNavigator, ancestorsById, revealQuestion } from './QuestionNavigator';

export const MISSING_MARKS_TOAST = 'Please provide marks for all questions before completing marking (0 for unanswered questions)';
export const SHORT_FEEDBACK_TOAST = 'Please add general feedback (at least 8 characters)';
export const COMPLETION_FAILED = 'Failed to complete marking';

const GRADING_RESTORE_TEXTS: RestoreDialogTexts = {
  previewHeading: 'Grading Preview',
  emptyEntry: 'No grading data in backup',
  replaceWarning: 'All current marks, notes, and feedback will be permanently replaced with the backup data.',
};

const FAILED_RING = ['qm-ring-2', 'qm-ring-destructive', 'qm-ring-offset-2'];

function Notice({ children, failed = false }: { children: ReactNode; failed?: boolean }) {
  return (
    <div role={failed ? 'alert' : 'status'} className={failed ? 'qm-rounded-lg qm-border qm-border-destructive/30 qm-bg-destructive/5 qm-p-4 qm-text-sm' : 'qm-p-4 qm-text-sm qm-text-muted-foreground'}>
      {children}
    </div>
  );
}

/** Whether the window is wide enough for the navigator to stand beside the questions. */
function useWide(query = '(min-width: 1024px)') {
  const [wide, setWide] = useState(() => typeof window !== 'undefined' && !!window.matchMedia?.(query).matches);
  useEffect(() => {
    const list = window.matchMedia?.(query);
    if (!list) return;
    const update = () => setWide(list.matches);
    update();
    list.addEventListener('change', update);
    return () => list.removeEventListener('change', update);
  }, [query]);
  return wide;
}

/** The marking screen of one attempt: its questions with the navigator, the general feedback, and completing the marking. */
export function AssessmentGrader(props: AssessmentGraderProps) {
  const { currentAttemptId, queryFn, singleAttemptQueryFn, updateFn } = props;
  const list = useQuery({ queryKey: ['attempts', currentAttemptId, 'list'], queryFn: () => queryFn(), staleTime: Infinity, refetchOnWindowFocus: false });
  const storeUpdate = useCallback((_attemptId: string, changes: Parameters<typeof updateFn>[0], action?: Parameters<typeof updateFn>[1]) => updateFn(changes, action), [updateFn]);
  const store = useAttemptStore({ queryKey: ['attempts', currentAttemptId], singleAttemptQueryFn, currentAttemptId, updateFn: storeUpdate });

  let body: ReactNode;
  if (list.error) body = <Notice failed>Error loading assessment: {list.error.message}</Notice>;
  else if (store.error) body = <Notice failed>Error loading assessment: {store.error.message}</Notice>;
  else if (list.isPending || store.isLoading) body = <Notice>Loading assessment...</Notice>;
  else if (!store.currentAttempt) body = <Notice failed>Attempt not found</Notice>;
  else {
    const previous = (list.data ?? []).filter((attempt) => attempt.id !== currentAttemptId);
    body = <GradingScreen key={store.currentAttempt.id} {...props} attempt={store.currentAttempt} studentAttempts={list.data ?? []} previousAttempts={previous} store={store} />;
  }
  return (
    <TooltipProvider>
      <div className={props.className ?? 'qm-flex qm-flex-col qm-gap-4'} data-testid="assessment-grader">
        {body}
      </div>
    </TooltipProvider>
  );
}

interface GradingScreenProps extends AssessmentGraderProps {
  attempt: QuillmereAttempt;
  studentAttempts: QuillmereAttempt[];
  previousAttempts: QuillmereAttempt[];
  store: ReturnType<typeof useAttemptStore>;
}

type Veil = 'submitting' | 'submitted' | undefined;

function GradingScreen({
  attempt,
  studentAttempts,
  previousAttempts,
  store,
  currentAttemptId,
  singleAttemptQueryFn,
  startingQuestionNumber,
  studentName,
  retryOnly,
  moodleNavbarOffset = false,
  onNavigateToNextStudent,
  handleFileUpload,
  permissions,
  navigate,
  contentClassName,
}: GradingScreenProps) {
  const content = useMemo(() => (attempt.content ?? []) as unknown as ElementInstance[], [attempt.content]);
  const start = startingQuestionNumber ?? (attempt.data?.startingQuestionNumber as number | undefined) ?? 1;
  const numbers = useMemo(() => questionNumbers(content, start), [content, start]);
  const questions = useMemo(() => practicalFieldsOf(content), [content]);
  const questionIds = useMemo(() => questions.map((question) => question.id), [questions]);
  const ancestors = useMemo(() => ancestorsById(content), [content]);
  const offline = hasOfflineSubmission(attempt);
  const complete = attempt.isMarkingComplete === true;
  const readOnly = complete || retryOnly;

  // The form is filled once, from the attempt as it was when the screen opened.
  const [defaults] = useState(() => gradingFormDefaults(attempt));
  const form = useForm<GradingFormValues>({ defaultValues: defaults });
  const values = useWatch({ control: form.control }) as GradingFormValues;
  const [generation, setGeneration] = useState(0);
  const [checked, setChecked] = useState(false);
  const [veil, setVeil] = useState<Veil>(undefined);
  const [busy, setBusy] = useState(false);
  const [confirmOffline, setConfirmOffline] = useState(false);
  const [restoring, setRestoring] = useState<RestorableBackup | undefined>(undefined);
  const [hasSaved, setHasSaved] = useState(false);
  // A paper submission opens on its own tab; the navigator belongs to the online form's tab.
  const [tab, setTab] = useState(offline ? 'offline' : 'online');
  const wide = useWide();
  const timers = useRef<number[]>([]);
  useEffect(() => () => timers.current.forEach((timer) => window.clearTimeout(timer)), []);

  const stored = useMemo(() => storedAnswersById(attempt.answers), [attempt.answers]);
  const unchosen = useMemo(() => unchosenQuestionsOf(attempt), [attempt]);
  const orphans = useMemo(() => orphanedAnswers(attempt.answers, elementIdsOf(content)), [attempt.answers, content]);

  // What the views show: the stored answers, with the form's marking where it differs (a failed
  // save leaves the form's value standing).
  const shownAnswers = useMemo(() => {
    const merge = (answer: AttemptAnswer): AttemptAnswer => {
      const grade = gradeOf(values, answer.contentId);
      const nested = answer.answers ? { answers: answer.answers.map(merge) } : {};
      return grade ? { ...answer, ...nested, marks: grade.marks, notes: grade.notes } : { ...answer, ...nested };
    };
    const list = (attempt.answers ?? []).map(merge);
    for (const id of questionIds) {
      const grade = gradeOf(values, id);
      if (grade && !stored.has(id)) list.push({ contentId: id, answer: null, marks: grade.marks, notes: grade.notes } as AttemptAnswer);
    }
    return list;
  }, [attempt.answers, values, questionIds, stored]);
  const shownById = useMemo(() => storedAnswersById(shownAnswers), [shownAnswers]);
  const navigatorMarks = useMemo(() => Object.fromEntries(questionIds.map((id) => [id, gradeOf(values, id)])), [questionIds, values]);

  // A failed save shows in the save status; the form keeps the value for "Retry saving".
  const track = useCallback((promise: Promise<unknown>) => {
    setHasSaved(true);
    void promise.catch(() => undefined);
  }, []);
  const { updateFieldAnswer, updateCanRetry } = store;

  const onGradeChange = useCallback(
    (update: AnswerUpdate) => {
      if (readOnly) return;
      const held = gradeOf(form.getValues(), update.contentId) ?? { marks: null, notes: null };
      if ('marks' in update || 'notes' in update) {
        form.setValue(update.contentId, {
          marks: 'marks' in update ? (update.marks ?? null) : held.marks,
          notes: 'notes' in update ? (update.notes ?? null) : held.notes,
        });
      }
      track(updateFieldAnswer(currentAttemptId, update));
    },
    [readOnly, form, track, updateFieldAnswer, currentAttemptId],
  );

  const setCanRetry = (value: boolean) => {
    form.setValue('canRetry', value);
    track(updateCanRetry(currentAttemptId, value));
  };

  const retrySaving = () => {
    flushPendingEdits();
    const held = form.getValues();
    track(store.mutation.mutateAsync({ attemptId: currentAttemptId, update: { buildUpdates: (fresh) => retrySavingUpdates(fresh, held) } }));
  };

  const backup = () => {
    flushPendingEdits();
    const file = buildGradingBackup(attempt, form.getValues());
    downloadText(gradingBackupFileName(), JSON.stringify(file, null, 2));
    toast.success('Grading progress downloaded');
  };

  const onRestoreFile = async (file: File) => {
    try {
      setRestoring(parseGradingBackup(await file.text(), currentAttemptId));
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
    }
  };

  const restore = () => {
    if (!restoring) return;
    const { values: next, restored } = restoreGradingValues(form.getValues(), restoring, new Set(questionIds));
    for (const [name, value] of Object.entries(next)) form.setValue(name, value);
    setRestoring(undefined);
    // The editors take their text when they mount, so they are made anew with the restored text.
    setGeneration((value) => value + 1);
    toast.success(`Restored grading for ${restored} answers from backup`);
  };

  const ringFirst = (id: string) => {
    revealQuestion(id, ancestors.get(id) ?? [], (element) => {
      element.classList.add(...FAILED_RING);
      timers.current.push(window.setTimeout(() => element.classList.remove(...FAILED_RING), 3000));
    });
  };

  const submit = async (held: GradingFormValues) => {
    setConfirmOffline(false);
    setVeil('submitting');
    try {
      await store.mutation.mutateAsync({ attemptId: currentAttemptId, update: { action: 'graded', buildUpdates: (fresh) => completionUpdates(fresh, held) } });
      setVeil('submitted');
      timers.current.push(window.setTimeout(() => void onNavigateToNextStudent(), 2000));
    } catch {
      setVeil(undefined);
      toast.error(COMPLETION_FAILED);
    }
  };

  const onComplete = async () => {
    if (busy || readOnly) return;
    flushPendingEdits();
    setBusy(true);
    setChecked(true);
    try {
      let fresh: QuillmereAttempt | undefined;
      try {
        fresh = await singleAttemptQueryFn(currentAttemptId);
      } catch {
        fresh = undefined;
      }
      if (!fresh) {
        toast.error(COMPLETION_FAILED);
        return;
      }
      // The student's choices are read again: a question they left unchosen needs no marks.
      const freshUnchosen = unchosenQuestionsOf(fresh);
      for (const id of freshUnchosen) if (!gradeOf(form.getValues(), id)) form.setValue(id, { marks: 0, notes: null });
      const held = form.getValues();
      const result = checkCompletion({ questionIds, unchosenIds: freshUnchosen, offline }, held);
      form.clearErrors();
      for (const [name, message] of Object.entries(result.errors)) form.setError(name, { message });
      if (!result.ok) {
        if (result.failingQuestionIds[0]) ringFirst(result.failingQuestionIds[0]);
        if (result.missingMarks) toast.error(MISSING_MARKS_TOAST, { duration: 5000 });
        if (result.feedbackTooShort) toast.error(SHORT_FEEDBACK_TOAST, { duration: 4000 });
        if (result.resultMissing && !result.missingMarks) toast.error(result.errors.offlineDocumentResult, { duration: 4000 });
        return;
      }
      if (offline) setConfirmOffline(true);
      else await submit(held);
    } finally {
      setBusy(false);
    }
  };

  const addFeedback = async (entries: AttemptDocument[], docs: UploadDoc[]) => {
    await store.mutation.mutateAsync({
      attemptId: currentAttemptId,
      update: {
        buildUpdates: (fresh) => ({
          offlineFeedbackDocuments: [...(fresh.offlineFeedbackDocuments ?? []), ...entries],
          uploadIds: [...(fresh.uploadIds ?? []), ...docs.map((doc) => doc.id)],
        }),
      },
    });
  };
  const removeFeedback = (uploadId: string) =>
    void store.mutation
      .mutateAsync({
        attemptId: currentAttemptId,
        update: { buildUpdates: (fresh) => ({ offlineFeedbackDocuments: (fresh.offlineFeedbackDocuments ?? []).filter((doc) => doc.uploadId !== uploadId) }) },
      })
      .catch(() => toast.error('Failed to remove the document'));

  // Missing marks are shown once a completion was refused, and go as soon as the marks are there.
  const missingMarks = useMemo(() => {
    if (!checked || offline) return new Set<string>();
    return new Set(questionIds.filter((id) => !unchosen.has(id) && gradeOf(values, id)?.marks == null));
  }, [checked, offline, questionIds, unchosen, values]);
  const feedbackShort = checked && !isFeedbackLongEnough(values.notes);

  const allowed = allowedAttemptsOf(attempt);
  const attemptsLeft = allowed > studentAttempts.length;
  const saveState = hasSaved || store.mutation.status === 'pending' ? saveStateOf(store.mutation.status) : 'idle';
  const canRetry = values.canRetry === true;

  const questionViews = (
    <div className={cn('qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-5', contentClassName)}>
      <OrphanedAnswers answers={orphans} />
      {content.map((element) => {
        const definition = definitionOf(element.type);
        const isGroup = element.type === 'FieldGroup';
        const number = numbers.get(element.id) ?? null;
        let view: ReactNode = null;
        if (complete) {
          const Review = (definition?.reviewComponent ?? (definition?.isDisplay ? definition.formComponent : undefined)) as ComponentType<ReviewComponentProps> | undefined;
          if (Review) view = <Review elementInstance={element} questionNumber={number} studentAnswer={shownById.get(element.id)} isMarkingComplete answers={shownAnswers} uploadDocs={attempt.uploadDocs} />;
        } else {
          const Grading = (definition?.gradingComponent ?? definition?.reviewComponent) as ComponentType<GradingComponentProps> | undefined;
          if (Grading) {
            view = (
              <Grading
                elementInstance={element}
                questionNumber={number}
                studentAnswer={shownById.get(element.id)}
                onGradeChange={onGradeChange}
                previousAttempts={previousAttempts}
                currentAttempt={attempt}
                retryOnly={retryOnly}
                uploadDocs={attempt.uploadDocs}
                handleFileUpload={handleFileUpload}
                permissions={permissions}
                navigate={navigate}
                unselectedIds={unchosen}
                answers={shownAnswers}
              />
            );
          }
        }
        if (!view) return null;
        const missingHere = isGroup ? practicalFieldsOf([element]).filter((field) => missingMarks.has(field.id)) : missingMarks.has(element.id) ? [element] : [];
        return (
          <div key={`${element.id}-${generation}`} data-grading-question={element.id} className="qm-flex qm-flex-col qm-gap-2 qm-rounded-xl">
            {isGroup || definition?.isDisplay ? view : <MountWhenNear questionId={element.id}>{view}</MountWhenNear>}
            {missingHere.length > 0 && (
              <p role="alert" className="qm-m-0 qm-rounded-md qm-bg-destructive/10 qm-px-3 qm-py-2 qm-text-sm qm-font-medium qm-text-destructive">
                {isGroup && missingHere.length > 0 ? `${MARKS_REQUIRED}: ${missingHere.map((field) => numbers.get(field.id) ?? '').filter(Boolean).join(', ') || numbers.get(element.id)}` : MARKS_REQUIRED}
              </p>
            )}
          </div>
        );
      })}
    </div>
  );

  const navigator = (
    <QuestionNavigator elements={content} answers={navigatorMarks} unchosenIds={unchosen} startingQuestionNumber={start} className={wide ? undefined : 'qm-flex-nowrap qm-overflow-x-auto qm-p-1'} />
  );

  const onlineForm = wide ? (
    <div className="qm-flex qm-items-start qm-gap-5">
      <aside
        aria-label="Question navigator"
        className={cn('qm-sticky qm-w-36 qm-shrink-0 qm-rounded-xl qm-border qm-bg-card qm-p-3 qm-shadow-sm', moodleNavbarOffset ? 'qm-top-[140px]' : 'qm-top-16')}
      >
        <p className="qm-m-0 qm-mb-2 qm-text-xs qm-font-semibold qm-uppercase qm-tracking-wide qm-text-muted-foreground">Questions</p>
        <div className="qm-max-h-[60vh] qm-overflow-y-auto qm-p-1">{navigator}</div>
      </aside>
      {questionViews}
    </div>
  ) : (
    questionViews
  );

  const generalFeedback = (
    <section className="qm-flex qm-flex-col qm-gap-2 qm-rounded-xl qm-border qm-bg-card qm-p-5" aria-label="General Feedback">
      <h3 className="qm-m-0 qm-text-base qm-font-semibold">General Feedback</h3>
      <RichTextEditor
        key={`general-${generation}`}
        namespace="GradingGeneralFeedback"
        placeholder="Enter general feedback for this attempt..."
        defaultValue={form.getValues('notes') ?? ''}
        readOnly={readOnly}
        onChange={(_state: unknown, _editor: unknown, html: string) => form.setValue('notes', html)}
      />
      {feedbackShort && (
        <p role="alert" className="qm-m-0 qm-text-sm qm-font-medium qm-text-destructive">
          {FEEDBACK_TOO_SHORT}
        </p>
      )}
    </section>
  );

  const completion = attempt.submitted && (
    <section className="qm-flex qm-flex-col qm-gap-4 qm-rounded-xl qm-border qm-bg-card qm-p-5" aria-label="Complete Marking" data-testid="grading-actions">
      {attemptsLeft ? (
        <p role="note" className="qm-m-0 qm-rounded-md qm-bg-sky-50 qm-p-3 qm-text-sm qm-text-sky-900">
          Student will be allowed another attempt automatically
        </p>
      ) : (
        <div className="qm-flex qm-items-center qm-gap-3">
          <Switch id="grading-can-retry" checked={canRetry} onCheckedChange={setCanRetry} />
          <div className="qm-flex qm-flex-col">
            <Label htmlFor="grading-can-retry">Allow another attempt</Label>
            <span className="qm-text-xs qm-text-muted-foreground">{canRetry ? 'Student can submit another attempt' : 'Student cannot submit another attempt'}</span>
          </div>
        </div>
      )}
      {!readOnly && (
        // On the left: the messages of a refused completion come up over the bottom right.
        <div className="qm-flex qm-border-t qm-pt-4">
          <Button size="lg" onClick={() => void onComplete()} disabled={busy || veil !== undefined}>
            {busy && <Loader2 className="qm-h-4 qm-w-4 qm-animate-spin" aria-hidden />}
            Complete Marking
          </Button>
        </div>
      )}
    </section>
  );

  const offlineResult = (values.offlineDocumentResult ?? '') as OfflineResult | '';

  return (
    <div className="qm-relative qm-flex qm-flex-col qm-gap-4" data-testid="grading-screen" data-grading-state={complete ? 'complete' : retryOnly ? 'retryOnly' : 'open'}>
      <SaveStatus state={saveState} navbarOffset={moodleNavbarOffset} onRetry={retrySaving} onBackup={backup} onRestoreFile={(file) => void onRestoreFile(file)}>
        <div className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-2">
          <p className="qm-m-0 qm-flex qm-items-center qm-gap-2 qm-text-sm qm-font-semibold">
            <span className="qm-relative qm-flex qm-h-2.5 qm-w-2.5" aria-hidden>
              <span className="qm-absolute qm-inline-flex qm-h-full qm-w-full qm-animate-ping qm-rounded-full qm-bg-emerald-400 qm-opacity-75" />
              <span className="qm-relative qm-inline-flex qm-h-2.5 qm-w-2.5 qm-rounded-full qm-bg-emerald-500" />
            </span>
            <span className="qm-truncate">Grading {studentName ?? 'student'}</span>
          </p>
          {!wide && tab === 'online' && navigator}
        </div>
      </SaveStatus>
      {attempt.trainerInstructions && (
        <section className="qm-rounded-xl qm-border qm-border-amber-200 qm-bg-amber-50/60 qm-p-5" aria-label="Trainer Instructions">
          <h3 className="qm-m-0 qm-mb-2 qm-text-base qm-font-semibold">Trainer Instructions</h3>
          <HtmlView html={attempt.trainerInstructions} />
        </section>
      )}
      {offline ? (
        <Tabs value={tab} onValueChange={setTab} className="qm-flex qm-flex-col qm-gap-4">
          <TabsList className="qm-self-start">
            <TabsTrigger value="online">Online Assessment</TabsTrigger>
            <TabsTrigger value="offline">Offline Assessment Feedback</TabsTrigger>
          </TabsList>
          <TabsContent value="online">{onlineForm}</TabsContent>
          <TabsContent value="offline">
            <OfflineFeedbackTab
              attempt={attempt}
              result={offlineResult}
              onResultChange={(result) => form.setValue('offlineDocumentResult', result)}
              readOnly={readOnly}
              resultError={checked && !offlineResult ? form.formState.errors.offlineDocumentResult?.message : undefined}
              handleFileUpload={handleFileUpload}
              onAddFeedback={addFeedback}
              onRemoveFeedback={removeFeedback}
            />
          </TabsContent>
        </Tabs>
      ) : (
        onlineForm
      )}
      {generalFeedback}
      {completion}
      {veil && (
        <div role="status" data-testid="grading-veil" className="qm-fixed qm-inset-0 qm-z-40 qm-flex qm-items-center qm-justify-center qm-bg-background/80 qm-backdrop-blur-[1px]">
          <div className="qm-flex qm-flex-col qm-items-center qm-gap-1 qm-rounded-lg qm-border qm-bg-card qm-px-6 qm-py-4 qm-shadow">
            <span className="qm-flex qm-items-center qm-gap-2 qm-text-sm qm-font-medium">
              {veil === 'submitted' ? <CheckCircle2 className="qm-h-5 qm-w-5 qm-text-emerald-600" aria-hidden /> : <Loader2 className="qm-h-5 qm-w-5 qm-animate-spin" aria-hidden />}
              {veil === 'submitting' ? 'Submitting marking...' : 'Marking submitted successfully!'}
            </span>
            {veil === 'submitted' && <span className="qm-text-xs qm-text-muted-foreground">Will proceed to next student</span>}
          </div>
        </div>
      )}
      <RestoreBackupDialog
        open={restoring !== undefined}
        exportedAt={restoring?.exportedAt}
        entries={restorePreview(restoring, questions, numbers)}
        texts={GRADING_RESTORE_TEXTS}
        onBackupCurrent={backup}
        onRestore={restore}
        onClose={() => setRestoring(undefined)}
      />
      <AlertDialog open={confirmOffline} onOpenChange={setConfirmOffline}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Complete Marking with Offline Document</AlertDialogTitle>
            <AlertDialogDescription>
              You are completing the marking for a student who submitted an offline document(s). By proceeding, you acknowledge that:
            </AlertDialogDescription>
          </AlertDialogHeader>
          <div className="qm-flex qm-flex-col qm-gap-1 qm-text-sm">
            <p className="qm-m-0">• You have reviewed the student's offline document(s) and provided appropriate feedback</p>
            <p className="qm-m-0">• The marking will be finalized and cannot be easily undone</p>
          </div>
          <AlertDialogFooter>
            <AlertDialogCancel>Cancel</AlertDialogCancel>
            <AlertDialogAction onClick={() => void submit(form.getValues())}>I Understand, Complete Marking</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}

/** What a grading backup holds, question by question, and the general feedback. */
function restorePreview(backup: RestorableBackup | undefined, questions: readonly ElementInstance[], numbers: ReadonlyMap<string, string>): RestorePreviewEntry[] {
  if (!backup) return [];
  const known = new Map(questions.map((question) => [question.id, question]));
  const entries: RestorePreviewEntry[] = backup.answers
    .filter((answer) => known.has(answer.contentId))
    .map((answer) => {
      const hasData = answer.marks !== null || !!answer.notes;
      return {
        key: answer.contentId,
        view: hasData ? (
          <div className="qm-rounded-md qm-border qm-p-2 qm-text-sm">
            <p className="qm-m-0 qm-font-semibold">
              Question {numbers.get(answer.contentId) ?? ''}
              {answer.marks !== null && <span className="qm-font-normal"> · {formatMarks(answer.marks)} / {formatMarks(known.get(answer.contentId)!.maxMarks ?? 1)}</span>}
            </p>
            {answer.notes && <HtmlView html={answer.notes} />}
          </div>
        ) : null,
      };
    });
  if (backup.overallNotes) {
    entries.push({
      key: 'overall-notes',
      view: (
        <div className="qm-rounded-md qm-border qm-p-2 qm-text-sm">
          <p className="qm-m-0 qm-font-semibold">Overall Feedback</p>
          <HtmlView html={backup.overallNotes} />
        </div>
      ),
    });
  }
  return entries;
}
