import { readTime, type QuillmereAttempt } from '@quillmere/assessment-components/model';
import { cn, Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '@quillmere/ui';
import DOMPurify from 'dompurify';

export interface AttemptsDialogProps {
  /** Newest first. */
  attempts: readonly QuillmereAttempt[];
  currentAttemptId: string | undefined;
  isStudent: boolean;
  onChoose: (attempt: QuillmereAttempt) => void;
  onClose: () => void;
}

const STATUS = {
  graded: { text: 'Graded', style: 'qm-bg-green-100 qm-text-green-800' },
  submitted: { text: 'Submitted', style: 'qm-bg-purple-100 qm-text-purple-800' },
  draft: { text: 'In progress', style: 'qm-bg-blue-100 qm-text-blue-800' },
} as const;

/** A dialog no taller than the window allows: its heading stays, the part below scrolls. */
const SCROLLING_BODY = 'qm-max-h-[85vh] qm-grid-rows-[auto_minmax(0,1fr)]';

const kindOf = (attempt: QuillmereAttempt) => (attempt.isMarkingComplete ? 'graded' : attempt.submitted ? 'submitted' : 'draft');

/** "Submitted 3 Mar 2024" or "Created …"; nothing when the time cannot be read. */
export function attemptDateLine(attempt: Pick<QuillmereAttempt, 'submittedAt' | 'created'>, locale?: string): string | undefined {
  const submitted = attempt.submittedAt !== undefined && attempt.submittedAt !== null && attempt.submittedAt !== '';
  const time = readTime(submitted ? attempt.submittedAt : attempt.created);
  if (!time) return undefined;
  const date = new Date(time).toLocaleDateString(locale, { day: 'numeric', month: 'short', year: 'numeric' });
  return `${submitted ? 'Submitted' : 'Created'} ${date}`;
}

function actionLine(attempt: QuillmereAttempt, current: boolean, isStudent: boolean): string {
  if (current) return 'Current attempt';
  if (!isStudent) return 'Open grading';
  const kind = kindOf(attempt);
  return kind === 'graded' ? 'View feedback' : kind === 'submitted' ? 'View attempt' : 'Continue attempt';
}

/** The student's attempts, newest first, numbered from the oldest. */
export function AttemptsDialog({ attempts, currentAttemptId, isStudent, onChoose, onClose }: AttemptsDialogProps) {
  const n = attempts.length;
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className={SCROLLING_BODY}>
        <DialogHeader>
          <DialogTitle>Attempts</DialogTitle>
          <DialogDescription>
            {n} {n === 1 ? 'attempt' : 'attempts'} · Most recent first
          </DialogDescription>
        </DialogHeader>
        <ul data-testid="attempts-list" className="qm-m-0 qm-flex qm-min-h-0 qm-list-none qm-flex-col qm-gap-2 qm-overflow-y-auto qm-p-0.5">
          {attempts.map((attempt, index) => {
            const current = attempt.id === currentAttemptId;
            const kind = kindOf(attempt);
            const dateLine = attemptDateLine(attempt);
            return (
              <li key={attempt.id}>
                <button
                  type="button"
                  data-testid="attempt-card"
                  aria-current={current ? 'true' : undefined}
                  disabled={current}
                  onClick={() => onChoose(attempt)}
                  className={cn(
                    `attempt-card attempt-card--${kind}`,
                    'qm-flex qm-w-full qm-flex-col qm-gap-1 qm-rounded-lg qm-border qm-bg-card qm-p-3 qm-text-left qm-transition-colors',
                    current ? 'qm-cursor-default qm-border-primary qm-ring-1 qm-ring-primary' : 'hover:qm-bg-muted/60',
                  )}
                >
                  <span className="qm-flex qm-items-center qm-gap-2">
                    <span className="qm-font-semibold">Attempt {n - index}</span>
                    <span className={cn(`attempt-status attempt-status--${kind}`, 'qm-rounded-full qm-px-2 qm-py-0.5 qm-text-xs qm-font-medium', STATUS[kind].style)}>
                      {STATUS[kind].text}
                    </span>
                  </span>
                  {dateLine && <span className="qm-text-xs qm-text-muted-foreground">{dateLine}</span>}
                  <span className={cn('qm-text-xs qm-font-medium', current ? 'qm-text-muted-foreground' : 'qm-text-primary')}>{actionLine(attempt, current, isStudent)}</span>
                </button>
              </li>
            );
          })}
        </ul>
      </DialogContent>
    </Dialog>
  );
}

/** Instructions or the trainer's feedback, as sanitised HTML. */
export function HtmlDialog({ title, html, onClose }: { title: string; html: string; onClose: () => void }) {
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined} className={SCROLLING_BODY}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
        </DialogHeader>
        <div
          data-testid="assessment-html"
          className="assessment-html qm-min-h-0 qm-overflow-y-auto qm-text-sm qm-leading-relaxed"
          dangerouslySetInnerHTML={{ __html: DOMPurify.sanitize(html) }}
        />
      </DialogContent>
    </Dialog>
  );
}
