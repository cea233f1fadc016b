import { zodResolver } from '@hookform/resolvers/zod';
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
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  TooltipProvider,
  cn,
  toast,
} from '@quillmere/ui';
import { CheckCircle2, Loader2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useForm, type FieldValues, type Resolver } from 'react-hook-form';
import { questionNumbers, type AttemptAnswer, type QuillmereAttempt, type UploadDoc } from '../model';
import { HtmlView } from '../html/HtmlView';
import { querySelectorDeep } from '../html/querySelectorDeep';
import { flushPendingEdits } from '../rich-text/pendingEdits';
import { formElementRegistry } from '../elements/registry';
import type { ElementInstance } from '../elements/types';
import { hasContent } from '../runtime/answerContent';
import { buildAnswerSchema } from '../runtime/answerSchema';
import { createAutosaveScheduler } from '../runtime/autosaveScheduler';
import { backupFileName, backupText, buildBackup, checkBackupOwner, parseBackup, restorePlan, type AnswerBackup } from '../runtime/backup';
import { answersByContentId, buildFormAnswers, elementIdsOf, hydrateForm, mergeFormAnswers, type FormValues } from '../runtime/formAnswers';
import { hasOfflineAlternative } from '../runtime/offlineDocuments';
import type { NavigateFn } from '../screens/types';
import type { AttemptMutationVariables } from '../screens/useAttemptStore';
import { HandedInView, OfflineAlternative, OrphanedAnswers, orphanedAnswers } from './AttemptPanels';
import { RestoreBackupDialog, type RestorePreviewEntry } from './RestoreBackupDialog';
import { FormRuntimeContext, QuestionSlot, type FormRuntime } from './runtimeContext';
import { SaveStatus, saveStateOf } from './SaveStatus';
import { downloadText } from './download';

/** What the form needs of the attempt's update: a write, and its state for the save status. */
export interface FormUpdateMutation {
  mutateAsync: (variables: AttemptMutationVariables) => Promise<unknown>;
  status: 'idle' | 'pending' | 'success' | 'error';
}

export interface FormSubmitComponentProps {
  content: ElementInstance[] | undefined;
  updateAttemptMutation: FormUpdateMutation;
  attemptId: string | undefined;
  handleFileUpload?: (file: File) => Promise<UploadDoc>;
  currentAttempt: QuillmereAttempt | undefined;
  bestAttempt?: QuillmereAttempt;
  isDataLoading?: boolean;
  startingQuestionNumber?: number;
  learnerInstructions?: string;
  userRTO?: string;
  previewMode?: boolean;
  moodleNavbarOffset?: boolean;
  onNavigate?: NavigateFn;
}

declare global {
  interface Window {
    /** Set once a form has filled its values from an attempt; tests and the host wait for it. */
    __hasHydratedAttempt?: boolean;
  }
}
if (typeof window !== 'undefined') window.__hasHydratedAttempt = false;

export const FIX_ERRORS = 'Please fix the validation errors before submitting';
export const SUBMISSION_FAILED = 'Something went wrong during submission';

interface Hydrated {
  defaults: FormValues;
  locked: Set<string>;
  generation: number;
  attempt: QuillmereAttempt | undefined;
  savedAnswers: Map<string, AttemptAnswer>;
  orphans: AttemptAnswer[];
}

/** Rings the first invalid question on the page, in the middle of the window, for three seconds. */
function showFirstInvalid(ids: string[]) {
  const found = ids
    .map((id) => querySelectorDeep(`[data-question-id="${CSS.escape(id)}"]`))
    .filter((element): element is Element => element !== null)
    .sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  const first = found[0] as HTMLElement | undefined;
  if (!first) return;
  first.scrollIntoView({ block: 'center', behavior: 'smooth' });
  first.classList.add('qm-ring-2', 'qm-ring-destructive', 'qm-ring-offset-2');
  window.setTimeout(() => first.classList.remove('qm-ring-2', 'qm-ring-destructive', 'qm-ring-offset-2'), 3000);
}

const answerHasValue = (answer: { answer: unknown; uploadIds?: unknown }) => hasContent(answer.answer) || (Array.isArray(answer.uploadIds) && answer.uploadIds.length > 0);

/** A tiny channel through which value changes reach the submit bar without re-rendering the questions. */
function createChangeSignal() {
  const listeners = new Set<() => void>();
  return {
    notify: () => listeners.forEach((listener) => listener()),
    subscribe: (listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

type ChangeSignal = ReturnType<typeof createChangeSignal>;

function SubmitBar({
  label,
  disabled,
  check,
  signal,
  message,
  onSubmit,
}: {
  label: string;
  disabled: boolean;
  check: () => boolean;
  signal: ChangeSignal;
  message: string | undefined;
  onSubmit: () => void;
}) {
  const [valid, setValid] = useState(check);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    setValid(check());
    const stop = signal.subscribe(() => {
      clearTimeout(timer);
      timer = setTimeout(() => setValid(check()), 200);
    });
    return () => {
      clearTimeout(timer);
      stop();
    };
  }, [check, signal]);
  const blocked = disabled || !valid;
  return (
    <div className="qm-flex qm-flex-col qm-items-end qm-gap-2 qm-border-t qm-pt-4">
      {message && (
        <p role="alert" className="qm-m-0 qm-text-sm qm-font-medium qm-text-destructive">
          {message}
        </p>
      )}
      <Button
        size="lg"
        aria-disabled={blocked || undefined}
        data-ready={!blocked}
        className={cn(blocked && 'qm-cursor-not-allowed qm-opacity-60')}
        // A blocked button still answers a press: it shows which question needs attention, or
        // that the preview hands nothing in.
        onClick={onSubmit}
      >
        {label}
      </Button>
    </div>
  );
}

/** The form of one attempt: its questions, saving as the student works, backup, and handing in. */
export function FormSubmitComponent({
  content,
  updateAttemptMutation,
  attemptId,
  handleFileUpload,
  currentAttempt,
  bestAttempt,
  isDataLoading = false,
  startingQuestionNumber = 1,
  learnerInstructions,
  userRTO = 'default',
  previewMode = false,
  moodleNavbarOffset = true,
  onNavigate,
}: FormSubmitComponentProps) {
  const registry = formElementRegistry;
  const schema = useMemo(() => buildAnswerSchema(content ?? [], registry), [content, registry]);
  const form = useForm<FieldValues>({ resolver: zodResolver(schema as never) as unknown as Resolver<FieldValues>, mode: 'onSubmit', reValidateMode: 'onChange', defaultValues: {} });
  const [hydrated, setHydrated] = useState<Hydrated | undefined>(undefined);
  const [submitAttempted, setSubmitAttempted] = useState(false);
  const [message, setMessage] = useState<string | undefined>(undefined);
  const [veil, setVeil] = useState<'submitting' | 'submitted' | undefined>(undefined);
  const [justSubmitted, setJustSubmitted] = useState(false);
  const [offlineConfirm, setOfflineConfirm] = useState(false);
  const [offlineBusy, setOfflineBusy] = useState(false);
  const [restoring, setRestoring] = useState<AnswerBackup | undefined>(undefined);
  const [hasSaved, setHasSaved] = useState(false);
  const signal = useMemo(createChangeSignal, []);

  const phase = !content || isDataLoading ? 'loading' : !previewMode && (!currentAttempt || currentAttempt.id !== attemptId) ? 'waitingAttempt' : 'ready';
  const handedIn = !previewMode && currentAttempt?.submitted === true && !justSubmitted;

  // The latest of what the scheduler's save reads, kept where a timer can reach it.
  const live = useRef({ content, attemptId, previewMode, mutation: updateAttemptMutation, locked: new Set<string>() as ReadonlySet<string>, ready: false });
  live.current = { ...live.current, content, attemptId, previewMode, mutation: updateAttemptMutation, ready: hydrated !== undefined && !handedIn };
  if (hydrated) live.current.locked = hydrated.locked;
  const unreadable = useRef(new Set<string>());
  const quiet = useRef(false);
  const leaving = useRef(false);

  /** The answers as the form holds them now, after every editor reported its last edit. */
  const currentAnswers = useCallback(() => {
    quiet.current = true;
    try {
      flushPendingEdits();
    } finally {
      quiet.current = false;
    }
    return buildFormAnswers(live.current.content ?? [], form.getValues(), { registry, locked: live.current.locked, unreadable: unreadable.current });
  }, [form, registry]);

  const scheduler = useMemo(
    () =>
      createAutosaveScheduler({
        canSave: () => !!live.current.attemptId && live.current.ready && !live.current.previewMode,
        save: async () => {
          const built = currentAnswers();
          const { attemptId: id, mutation } = live.current;
          await mutation.mutateAsync({
            attemptId: id!,
            // A handed-in attempt takes no more saves: a save would hand it back.
            update: { buildUpdates: (fresh) => (fresh.submitted ? null : { answers: mergeFormAnswers(fresh.answers, built), submitted: false }) },
          });
          setHasSaved(true);
        },
        onError: () => setHasSaved(true),
      }),
    [currentAnswers],
  );

  // After a refused hand-in the messages follow the answers: the whole form is checked again
  // shortly after each change, since a section's message depends on its questions' answers.
  const recheck = useRef<{ armed: boolean; timer?: ReturnType<typeof setTimeout> }>({ armed: false });
  useEffect(() => () => clearTimeout(recheck.current.timer), []);

  const submitValue = useCallback(
    (elementId: string, value: unknown, autosave = true) => {
      unreadable.current.delete(elementId);
      form.setValue(elementId, value, { shouldDirty: true, shouldTouch: true });
      if (recheck.current.armed) {
        clearTimeout(recheck.current.timer);
        recheck.current.timer = setTimeout(() => void form.trigger(), 200);
      }
      signal.notify();
      if (!autosave || quiet.current) return;
      if (leaving.current) void scheduler.saveNow();
      else scheduler.request();
    },
    [form, scheduler, signal],
  );

  // The values are filled once, when content and attempt are there; later copies of the attempt
  // (after each save) never fill them again, so what the student types meanwhile stays.
  useEffect(() => {
    if (hydrated || phase !== 'ready' || handedIn) return;
    const filled = hydrateForm(content!, currentAttempt?.answers, registry);
    unreadable.current = filled.unreadable;
    form.reset(filled.values);
    setHydrated({
      defaults: filled.values,
      locked: filled.locked,
      generation: 0,
      attempt: currentAttempt,
      savedAnswers: answersByContentId(currentAttempt?.answers),
      orphans: orphanedAnswers(currentAttempt?.answers, elementIdsOf(content!)),
    });
    window.__hasHydratedAttempt = true;
  }, [hydrated, phase, handedIn, content, currentAttempt, registry, form]);

  // A change still waiting is saved when the page is hidden or the form goes away.
  useEffect(() => {
    leaving.current = false;
    const saveWaiting = () => {
      flushPendingEdits();
      void scheduler.flush();
    };
    const onVisibility = () => document.visibilityState === 'hidden' && saveWaiting();
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', saveWaiting);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('pagehide', saveWaiting);
      leaving.current = true;
      saveWaiting();
    };
  }, [scheduler]);

  const check = useCallback(() => schema.safeParse(form.getValues()).success, [schema, form]);

  const backup = useCallback(() => {
    currentAnswers();
    const file = buildBackup(live.current.content ?? [], form.getValues(), currentAttempt, registry);
    downloadText(backupFileName(), backupText(file));
    toast.success('Progress downloaded');
  }, [currentAnswers, form, currentAttempt, registry]);

  const onRestoreFile = async (file: File) => {
    try {
      const parsed = parseBackup(await file.text());
      checkBackupOwner(parsed, currentAttempt);
      setRestoring(parsed);
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
    }
  };

  const restore = () => {
    if (!restoring || !hydrated) return;
    const plan = restorePlan(restoring, content ?? [], hydrated.locked, registry);
    const defaults = { ...form.getValues() };
    for (const { element, value } of plan) {
      unreadable.current.delete(element.id);
      form.setValue(element.id, value, { shouldDirty: true, shouldTouch: true });
      defaults[element.id] = value;
    }
    setHydrated({ ...hydrated, defaults, generation: hydrated.generation + 1 });
    setRestoring(undefined);
    signal.notify();
    if (plan.length > 0) scheduler.request();
    toast.success(`Restored ${plan.length} answers from backup`);
  };

  const completed = currentAttempt?.completedOfflineDocuments ?? [];

  const submit = async () => {
    setOfflineConfirm(false);
    setMessage(undefined);
    setVeil('submitting');
    await scheduler.beginSubmit();
    const built = currentAnswers();
    const paperOnly = completed.length > 0 && !built.some(answerHasValue);
    const submittedAt = Date.now();
    try {
      await updateAttemptMutation.mutateAsync({
        attemptId: attemptId!,
        update: {
          action: 'submitted',
          buildUpdates: (fresh) =>
            paperOnly ? { answers: [], submitted: true, submittedAt } : { answers: mergeFormAnswers(fresh.answers, built), submitted: true, submittedAt },
        },
      });
      scheduler.close();
      setJustSubmitted(true);
      setVeil('submitted');
      window.setTimeout(() => onNavigate?.('/'), 1000);
    } catch {
      scheduler.endSubmit();
      setVeil(undefined);
      setMessage(SUBMISSION_FAILED);
      toast.error('Failed to submit form');
    }
  };

  const onSubmitPress = async () => {
    if (previewMode) {
      toast('Submission is disabled in preview mode');
      return;
    }
    if (!attemptId || !hydrated) return;
    currentAnswers();
    setSubmitAttempted(true);
    recheck.current.armed = true;
    if (completed.length === 0) {
      const valid = await form.trigger();
      if (!valid) {
        showFirstInvalid(Object.keys(form.formState.errors));
        setMessage(FIX_ERRORS);
        return;
      }
    }
    setMessage(undefined);
    if (completed.length > 0) setOfflineConfirm(true);
    else await submit();
  };

  const uploadCompleted = async (files: File[]) => {
    if (!handleFileUpload || !attemptId) return;
    setOfflineBusy(true);
    try {
      const docs = await Promise.all(files.map((file) => handleFileUpload(file)));
      const entries = docs.map((doc, index) => ({ uploadId: doc.id, fileName: doc.origFileName || files[index].name, fileSize: doc.fileSize || files[index].size, mimeType: doc.mimeType || files[index].type }));
      await updateAttemptMutation.mutateAsync({
        attemptId,
        update: {
          buildUpdates: (fresh) =>
            fresh.submitted
              ? null
              : {
                  completedOfflineDocuments: [...(fresh.completedOfflineDocuments ?? []), ...entries],
                  uploadIds: [...(fresh.uploadIds ?? []), ...docs.map((doc) => doc.id)],
                  uploadDocs: [...(fresh.uploadDocs ?? []), ...docs],
                },
        },
      });
    } catch (error) {
      console.error('Error uploading completed documents:', error);
      toast.error('Failed to upload completed documents');
    } finally {
      setOfflineBusy(false);
    }
  };

  const removeCompleted = (uploadId: string) =>
    void updateAttemptMutation
      .mutateAsync({
        attemptId: attemptId!,
        update: {
          buildUpdates: (fresh) =>
            fresh.submitted
              ? null
              : {
                  completedOfflineDocuments: (fresh.completedOfflineDocuments ?? []).filter((doc) => doc.uploadId !== uploadId),
                  uploadIds: (fresh.uploadIds ?? []).filter((id) => id !== uploadId),
                },
        },
      })
      .catch(() => toast.error('Failed to remove the document'));

  const numbers = useMemo(() => questionNumbers(content ?? [], startingQuestionNumber), [content, startingQuestionNumber]);
  const bestAnswers = useMemo(() => answersByContentId(bestAttempt?.answers), [bestAttempt]);
  const runtime = useMemo<FormRuntime | undefined>(
    () =>
      hydrated && {
        control: form.control,
        formMethods: { setError: form.setError, getValues: form.getValues, clearErrors: form.clearErrors },
        submitValue,
        numbers,
        defaults: hydrated.defaults,
        locked: hydrated.locked,
        generation: hydrated.generation,
        attempt: hydrated.attempt,
        bestAttempt,
        bestAnswers,
        savedAnswers: hydrated.savedAnswers,
        handleFileUpload,
        submitAttempted,
      },
    [hydrated, form, submitValue, numbers, bestAttempt, bestAnswers, handleFileUpload, submitAttempted],
  );

  if (handedIn && content) {
    return (
      <TooltipProvider>
        <HandedInView attempt={currentAttempt!} content={content} startingQuestionNumber={startingQuestionNumber} onUnavailable={(text) => toast.error(text)} />
      </TooltipProvider>
    );
  }

  const saveState = hasSaved || updateAttemptMutation.status === 'pending' ? saveStateOf(updateAttemptMutation.status) : 'idle';
  const offline = hasOfflineAlternative(currentAttempt, userRTO) || completed.length > 0;
  const submitLabel = previewMode
    ? 'Submit Disabled (Preview Mode)'
    : !attemptId
      ? 'Loading...'
      : completed.length > 0
        ? 'Submit Offline Assessment'
        : 'Submit Online Assessment';

  const questions = (
    <div className="qm-flex qm-flex-col qm-gap-5">
      {hydrated && <OrphanedAnswers answers={hydrated.orphans} />}
      {runtime ? (
        <FormRuntimeContext.Provider value={runtime}>
          {(content ?? []).map((element) => (
            <QuestionSlot key={element.id} element={element} />
          ))}
        </FormRuntimeContext.Provider>
      ) : (
        <div className="qm-h-64 qm-animate-pulse qm-rounded-xl qm-bg-muted/60" aria-hidden />
      )}
      <SubmitBar label={submitLabel} disabled={previewMode || !attemptId} check={completed.length > 0 ? () => true : check} signal={signal} message={message} onSubmit={() => void onSubmitPress()} />
    </div>
  );

  return (
    <TooltipProvider>
      <div className="qm-relative qm-mx-auto qm-flex qm-w-full qm-max-w-4xl qm-flex-col qm-gap-5" data-testid="assessment-form" data-form-phase={hydrated ? 'ready' : phase}>
        <SaveStatus
          state={saveState}
          navbarOffset={moodleNavbarOffset}
          onRetry={() => void scheduler.saveNow()}
          onBackup={backup}
          onRestoreFile={(file) => void onRestoreFile(file)}
        />
        {learnerInstructions && (
          <section className="qm-rounded-xl qm-border qm-bg-card qm-p-5" aria-label="Learner Instructions">
            <h3 className="qm-m-0 qm-mb-2 qm-text-base qm-font-semibold">Learner Instructions</h3>
            <HtmlView html={learnerInstructions} />
          </section>
        )}
        {offline ? (
          <Tabs defaultValue={completed.length > 0 ? 'offline' : 'online'} className="qm-flex qm-flex-col qm-gap-4">
            <TabsList className="qm-self-start">
              <TabsTrigger value="online">Online Assessment</TabsTrigger>
              <TabsTrigger value="offline">Offline Assessment Alternative</TabsTrigger>
            </TabsList>
            <TabsContent value="online">{questions}</TabsContent>
            <TabsContent value="offline" className="qm-flex qm-flex-col qm-gap-4">
              <OfflineAlternative attempt={currentAttempt} userRTO={userRTO} busy={offlineBusy} disabled={!handleFileUpload} onUpload={(files) => void uploadCompleted(files)} onRemove={removeCompleted} />
              {completed.length > 0 && <SubmitBar label={submitLabel} disabled={previewMode || !attemptId} check={() => true} signal={signal} message={message} onSubmit={() => void onSubmitPress()} />}
            </TabsContent>
          </Tabs>
        ) : (
          questions
        )}
        {(!hydrated || veil) && (
          <div
            role="status"
            data-testid="form-veil"
            className="qm-absolute qm-inset-0 qm-z-30 qm-flex qm-min-h-64 qm-items-start qm-justify-center qm-rounded-xl qm-bg-background/80 qm-pt-24 qm-backdrop-blur-[1px]"
          >
            <span className="qm-flex qm-items-center qm-gap-2 qm-rounded-lg qm-border qm-bg-card qm-px-5 qm-py-3 qm-text-sm qm-font-medium qm-shadow">
              {veil === 'submitted' ? <CheckCircle2 className="qm-h-5 qm-w-5 qm-text-emerald-600" aria-hidden /> : <Loader2 className="qm-h-5 qm-w-5 qm-animate-spin" aria-hidden />}
              {veil === 'submitting' ? 'Submitting attempt...' : veil === 'submitted' ? 'Attempt submitted successfully!' : 'Loading form data...'}
            </span>
          </div>
        )}
      </div>
      <RestoreBackupDialog
        open={restoring !== undefined}
        exportedAt={restoring?.exportedAt}
        entries={restorePreview(restoring, content ?? [], numbers)}
        onBackupCurrent={backup}
        onRestore={restore}
        onClose={() => setRestoring(undefined)}
      />
      <AlertDialog open={offlineConfirm} onOpenChange={setOfflineConfirm}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Offline Document Submission</AlertDialogTitle>
            <AlertDialogDescription>You are submitting this assessment with an offline document(s). By proceeding, you acknowledge that:</AlertDialogDescription>
          </AlertDialogHeader>
          <div className="qm-flex qm-flex-col qm-gap-1 qm-text-sm">
            <p className="qm-m-0">• You will be assessed solely on the offline document(s) you have submitted.</p>
            <p className="qm-m-0">• You are responsible for ensuring all questions are complete in your offline document.</p>
            <p className="qm-m-0">• You cannot make changes to your submission after this point.</p>
            <p className="qm-m-0 qm-mt-2 qm-text-muted-foreground">To submit your online assessment answers instead, remove the completed offline documents and resubmit.</p>
          </div>
          <AlertDialogFooter>
            <AlertDialogCancel>Cancel</AlertDialogCancel>
            <AlertDialogAction onClick={() => void submit()}>I Understand, Submit Assessment</AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </TooltipProvider>
  );
}

/** Each backed-up answer through its question's read-only view. */
function restorePreview(backup: AnswerBackup | undefined, content: ElementInstance[], numbers: ReadonlyMap<string, string>): RestorePreviewEntry[] {
  if (!backup) return [];
  const elements = new Map<string, ElementInstance>();
  const visit = (list: ElementInstance[]) => list.forEach((element) => (elements.set(element.id, element), visit((element.content ?? []) as ElementInstance[])));
  visit(content);
  return backup.answers
    .filter((entry) => elements.has(entry.contentId) && elements.get(entry.contentId)!.type !== 'FieldGroup')
    .map((entry) => {
      const element = elements.get(entry.contentId)!;
      const Review = formElementRegistry[element.type]?.reviewComponent;
      const empty = entry.answer === null || entry.answer === undefined;
      return {
        key: entry.contentId,
        view: empty || !Review ? null : <Review elementInstance={element} questionNumber={numbers.get(element.id) ?? null} studentAnswer={{ contentId: element.id, answer: entry.answer, isAutofilled: false }} />,
        note: element.type === 'FileUpload' ? 'Files uploaded earlier are kept; files whose upload failed must be uploaded again.' : undefined,
      };
    });
}
