import { Badge, Button, Switch, TooltipProvider, cn } from '@quillmere/ui';
import { useQuery } from '@tanstack/react-query';
import { ClipboardCheck, Clock, PartyPopper, PlayCircle, RefreshCw } from 'lucide-react';
import { lazy, Suspense, useEffect, useRef, useState, type ReactNode } from 'react';
import { formatMarks, newestFirst, practicalFieldsOf, type QuillmereAttempt } from '../model';
import { HtmlView } from '../html/HtmlView';
import { percentOf } from '../grading/judgement';
import type { ElementInstance } from '../elements/types';
import { buildAutofillAnswers } from '../runtime/autofill';
import { attemptBadge, attemptPassed, bestAttemptForAutofill, canStartAttempt, formatAttemptTime, mainCardOf, type MainCard } from '../runtime/attemptRules';
import type { AttemptSelectionProps } from './types';

const Confetti = lazy(() => import('react-confetti'));

export const CONFETTI_KEY = 'confetti-enabled';
export const NO_ID_RETURNED = 'Failed to create attempt - no ID returned';
const REVISED = "Your trainer has revised a previous attempt's grade to a Satisfactory. There is no need to continue with newer attempts.";

function readConfettiSetting(): boolean {
  try {
    return window.localStorage.getItem(CONFETTI_KEY) !== 'false';
  } catch {
    return true;
  }
}

function writeConfettiSetting(enabled: boolean) {
  try {
    window.localStorage.setItem(CONFETTI_KEY, enabled ? 'true' : 'false');
  } catch {
    // Storage that cannot be used keeps the choice for this visit only.
  }
}

const gradeLine = (attempt: QuillmereAttempt) =>
  typeof attempt.finalGrade === 'number' && typeof attempt.maxMarks === 'number'
    ? `${formatMarks(attempt.finalGrade)} / ${formatMarks(attempt.maxMarks)} marks (${percentOf(attempt.finalGrade, attempt.maxMarks)}%)`
    : undefined;

const BADGE_STYLE: Record<string, string> = {
  Satisfactory: 'qm-bg-emerald-100 qm-text-emerald-800',
  Passed: 'qm-bg-emerald-100 qm-text-emerald-800',
  'Not Yet Satisfactory': 'qm-bg-red-100 qm-text-red-800',
  Submitted: 'qm-bg-amber-100 qm-text-amber-900',
  Draft: 'qm-bg-muted qm-text-muted-foreground',
};

function StatusBadge({ text }: { text: string }) {
  return <Badge className={cn('qm-border-transparent qm-shadow-none', BADGE_STYLE[text])}>{text}</Badge>;
}

function Card({ children, onClick, disabled, highlight, label }: { children: ReactNode; onClick?: () => void; disabled?: boolean; highlight?: boolean; label: string }) {
  const className = cn(
    'qm-flex qm-w-full qm-flex-col qm-gap-1.5 qm-rounded-xl qm-border qm-bg-card qm-p-5 qm-text-left qm-shadow-sm qm-transition-colors',
    highlight && 'qm-border-primary/50 qm-ring-1 qm-ring-primary/20',
    onClick && !disabled && 'hover:qm-border-primary hover:qm-bg-accent/40',
    disabled && 'qm-cursor-not-allowed qm-opacity-70',
  );
  return onClick ? (
    <button type="button" aria-label={label} className={className} onClick={onClick} disabled={disabled} aria-disabled={disabled || undefined}>
      {children}
    </button>
  ) : (
    <div aria-label={label} className={className}>
      {children}
    </div>
  );
}

/** The student's attempts at an assessment, with the card to continue one or start the next. */
export function AttemptSelection({ assessmentId, userid, onGetAttempts, onCreateAttempt, onGetAssessmentContent, contentClassName, containerWidth, containerHeight, navigate }: AttemptSelectionProps) {
  const attempts = useQuery({ queryKey: ['attempt-selection', assessmentId, userid, 'attempts'], queryFn: onGetAttempts, staleTime: 0 });
  const content = useQuery({ queryKey: ['attempt-selection', assessmentId, 'content'], queryFn: onGetAssessmentContent, retry: 1 });
  const [starting, setStarting] = useState(false);
  const [startError, setStartError] = useState<string | undefined>(undefined);
  const [confettiOn, setConfettiOn] = useState(readConfettiSetting);
  const [celebrating, setCelebrating] = useState(false);
  const celebrated = useRef(false);
  const startingRef = useRef(false);

  const list = newestFirst(attempts.data ?? []);
  const kind = content.data ? (content.data.assessmentType ?? 'traditional') : undefined;
  const checklist = kind === 'checklist';
  const shown = checklist ? list.filter((attempt) => attempt.submitted) : list;
  const passedAny = list.some(attemptPassed);
  const canStart = canStartAttempt(list, kind);
  const questionCount = practicalFieldsOf((content.data?.content ?? []) as ElementInstance[]).length;

  // Once per load, when an attempt reached its pass mark.
  useEffect(() => {
    if (!attempts.data || celebrated.current || !list.some(attemptPassed)) return;
    celebrated.current = true;
    if (!readConfettiSetting()) return;
    setCelebrating(true);
    const timer = window.setTimeout(() => setCelebrating(false), 5000);
    return () => window.clearTimeout(timer);
  }, [attempts.data, list]);

  // One start at a time: a second press while the first is on its way does nothing.
  const start = async () => {
    if (startingRef.current) return;
    startingRef.current = true;
    setStarting(true);
    setStartError(undefined);
    try {
      const fresh = await onGetAttempts();
      const best = bestAttemptForAutofill(fresh);
      const tree = (content.data?.content ?? (await onGetAssessmentContent()).content) as ElementInstance[];
      const created = await onCreateAttempt({ assessmentId, moodleUserId: userid, answers: buildAutofillAnswers(tree, best), submitted: false });
      const id = created?.[0]?.id;
      if (!id) throw new Error(NO_ID_RETURNED);
      navigate(`/attempt/${id}`);
    } catch (error) {
      setStartError(error instanceof Error ? error.message : String(error));
      startingRef.current = false;
      setStarting(false);
    }
  };

  if (attempts.isPending) return <p className="qm-m-0 qm-p-4 qm-text-sm qm-text-muted-foreground" role="status">Loading attempts...</p>;
  if (attempts.error || startError) {
    return (
      <div role="alert" className="qm-flex qm-flex-col qm-items-start qm-gap-3 qm-rounded-lg qm-border qm-border-destructive/30 qm-bg-destructive/5 qm-p-4 qm-text-sm">
        <span>Error: {attempts.error?.message ?? startError}</span>
        <Button variant="outline" onClick={() => window.location.reload()}>
          <RefreshCw className="qm-h-4 qm-w-4" /> Retry
        </Button>
      </div>
    );
  }

  const main: MainCard = checklist ? { kind: 'start', canStart: false } : mainCardOf(list, canStart);
  const mainAttemptId = main.kind === 'start' ? undefined : main.attempt.id;
  const others = shown.filter((attempt) => attempt.id !== mainAttemptId);
  const numberOf = (attempt: QuillmereAttempt) => list.length - list.indexOf(attempt);
  const open = (attempt: QuillmereAttempt) => navigate(`/attempt/${attempt.id}`);

  let mainCard: ReactNode;
  if (content.isError && !content.data) {
    mainCard = (
      <Card label="Assessment unavailable">
        <span className="qm-text-base qm-font-semibold">Assessment unavailable</span>
        <span className="qm-text-sm qm-text-muted-foreground">We couldn't load this assessment's details. Refresh the page to try again.</span>
      </Card>
    );
  } else if (checklist) {
    mainCard = (
      <Card label="Observation Checklist">
        <span className="qm-flex qm-items-center qm-gap-2 qm-text-base qm-font-semibold">
          <ClipboardCheck className="qm-h-5 qm-w-5 qm-text-primary" aria-hidden /> Observation Checklist
        </span>
        <span className="qm-text-sm qm-text-muted-foreground">Your trainer will complete this checklist while observing you. Your results will appear here once they have finished.</span>
      </Card>
    );
  } else if (main.kind === 'continue') {
    mainCard = (
      <Card label={`Attempt ${main.number} - Continue Attempt`} highlight onClick={main.blocked ? undefined : () => open(main.attempt)} disabled={main.blocked}>
        <span className="qm-flex qm-items-center qm-gap-2 qm-text-base qm-font-semibold">
          <PlayCircle className="qm-h-5 qm-w-5 qm-text-primary" aria-hidden /> Attempt {main.number} - Continue Attempt
        </span>
        <span className="qm-text-sm qm-text-muted-foreground">Created: {formatAttemptTime(main.attempt.created)}</span>
        <span className="qm-text-sm">Questions: {questionCount}</span>
        <span className="qm-text-sm qm-font-medium qm-text-primary">{main.blocked ? REVISED : 'Click to continue this attempt'}</span>
      </Card>
    );
  } else if (main.kind === 'waiting') {
    mainCard = (
      <Card label={`Attempt ${main.number} - Waiting to be Graded`} onClick={() => open(main.attempt)}>
        <span className="qm-flex qm-flex-wrap qm-items-center qm-gap-2 qm-text-base qm-font-semibold">
          <Clock className="qm-h-5 qm-w-5 qm-text-amber-600" aria-hidden /> Attempt {main.number} - Waiting to be Graded <StatusBadge text="Submitted" />
        </span>
        <span className="qm-text-sm qm-text-muted-foreground">Submitted: {formatAttemptTime(main.attempt.submittedAt)}</span>
        <span className="qm-text-sm qm-font-medium qm-text-primary">Click to view your submission</span>
      </Card>
    );
  } else if (main.kind === 'completed') {
    mainCard = (
      <Card label={`Attempt ${main.number} - Assessment Completed`} onClick={() => open(main.attempt)}>
        <span className="qm-flex qm-flex-wrap qm-items-center qm-gap-2 qm-text-base qm-font-semibold">
          <PartyPopper className="qm-h-5 qm-w-5 qm-text-emerald-600" aria-hidden /> Attempt {main.number} - Assessment Completed <StatusBadge text="Passed" />
        </span>
        {gradeLine(main.attempt) && <span className="qm-text-sm">{gradeLine(main.attempt)}</span>}
      </Card>
    );
  } else {
    mainCard = (
      <Card label="Start New Attempt" highlight={main.canStart} onClick={main.canStart ? () => void start() : undefined} disabled={!main.canStart || starting}>
        <span className="qm-flex qm-items-center qm-gap-2 qm-text-base qm-font-semibold">
          <PlayCircle className="qm-h-5 qm-w-5 qm-text-primary" aria-hidden /> {starting ? 'Starting...' : 'Start New Attempt'}
        </span>
        <span className="qm-text-sm qm-text-muted-foreground">{main.canStart ? 'Begin a fresh assessment attempt' : 'Attempt limit has been reached.'}</span>
      </Card>
    );
  }

  const size = { width: containerWidth ?? 800, height: containerHeight ?? 600 };
  return (
    <TooltipProvider>
      <div className={cn('qm-relative qm-mx-auto qm-flex qm-w-full qm-max-w-3xl qm-flex-col qm-gap-5', contentClassName)} data-testid="attempt-selection">
        {celebrating && confettiOn && (
          <Suspense fallback={null}>
            <div className="qm-pointer-events-none qm-absolute qm-inset-0 qm-z-10 qm-overflow-hidden" aria-hidden>
              <Confetti
                width={size.width}
                height={size.height}
                numberOfPieces={300}
                recycle={false}
                gravity={0.8}
                initialVelocityY={100}
                tweenDuration={3000}
                confettiSource={{ x: 0, y: size.height, w: size.width, h: 0 }}
              />
            </div>
          </Suspense>
        )}
        <header className="qm-flex qm-flex-wrap qm-items-start qm-justify-between qm-gap-3">
          <div className="qm-flex qm-flex-col qm-gap-1">
            <h2 className="qm-m-0 qm-text-xl qm-font-semibold">Assessment Attempts</h2>
            <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">{checklist ? 'Your trainer completes this checklist while observing you' : 'Choose to continue an existing attempt or start a new one'}</p>
          </div>
          {passedAny && (
            <label className="qm-flex qm-items-center qm-gap-2 qm-text-xs qm-text-muted-foreground">
              <Switch
                checked={confettiOn}
                aria-label={confettiOn ? 'Disable confetti celebrations' : 'Enable confetti celebrations'}
                onCheckedChange={(checked) => {
                  setConfettiOn(checked);
                  writeConfettiSetting(checked);
                  if (!checked) setCelebrating(false);
                }}
              />
              {confettiOn ? 'Disable confetti celebrations' : 'Enable confetti celebrations'}
            </label>
          )}
        </header>
        {content.data?.learnerInstructions && (
          <section className="qm-rounded-xl qm-border qm-bg-card qm-p-5" aria-label="Learner Instructions">
            <h3 className="qm-m-0 qm-mb-2 qm-text-base qm-font-semibold">Learner Instructions</h3>
            <HtmlView html={content.data.learnerInstructions} />
          </section>
        )}
        {mainCard}
        <section className="qm-flex qm-flex-col qm-gap-3" aria-label={main.kind === 'start' || checklist ? 'All Attempts' : 'Previous Attempts'}>
          <h3 className="qm-m-0 qm-text-base qm-font-semibold">{main.kind === 'start' || checklist ? 'All Attempts' : 'Previous Attempts'}</h3>
          {others.length === 0 && <p className="qm-m-0 qm-text-sm qm-text-muted-foreground">No previous attempts found</p>}
          {others.map((attempt) => {
            const badge = attemptBadge(attempt);
            const blocked = !attempt.submitted && passedAny;
            return (
              <Card key={attempt.id} label={`Attempt ${numberOf(attempt)}`} onClick={blocked ? undefined : () => open(attempt)} disabled={blocked}>
                <span className="qm-flex qm-flex-wrap qm-items-center qm-gap-2 qm-font-semibold">
                  Attempt {numberOf(attempt)} <StatusBadge text={badge} />
                </span>
                <span className="qm-text-sm qm-text-muted-foreground">{attempt.submitted ? `Submitted: ${formatAttemptTime(attempt.submittedAt)}` : `Created: ${formatAttemptTime(attempt.created)}`}</span>
                <span className="qm-text-sm">Questions: {questionCount}</span>
                {attempt.isMarkingComplete && gradeLine(attempt) && <span className="qm-text-sm">{gradeLine(attempt)}</span>}
                {blocked && <span className="qm-text-sm qm-text-muted-foreground">{REVISED}</span>}
              </Card>
            );
          })}
        </section>
      </div>
    </TooltipProvider>
  );
}
