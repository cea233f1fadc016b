import { Button, Textarea } from '@quillmere/ui';
import { useEffect, useId, useRef, useState } from 'react';
import { reviewOffers } from './cardLabels';
import { FEEDBACK_MAX } from './highlightRecord';

export type DecisionResult = 'done' | 'conflict' | 'failed';

export interface TrainerDecisionProps {
  status: string | undefined;
  /** Sends the decision; answers how it went. */
  decide(decision: 'approve' | 'reject', feedback: string | undefined): Promise<DecisionResult>;
}

const MESSAGES: Record<Exclude<DecisionResult, 'done'>, string> = {
  conflict: 'The student changed this note. Read it again, then decide.',
  failed: 'That did not work. Try again.',
};

/** A teacher's decision on a student's note: approve it, or send it back with feedback. */
export function TrainerDecision({ status, decide }: TrainerDecisionProps) {
  const offers = reviewOffers(status);
  const [feedbackOpen, setFeedbackOpen] = useState(false);
  const [feedback, setFeedback] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string>();
  const feedbackRef = useRef<HTMLTextAreaElement>(null);
  const feedbackId = useId();
  useEffect(() => {
    if (feedbackOpen) feedbackRef.current?.focus({ preventScroll: true });
  }, [feedbackOpen]);
  if (!offers.feedback) return null;

  const send = async (decision: 'approve' | 'reject') => {
    setBusy(true);
    setMessage(undefined);
    const result = await decide(decision, decision === 'reject' ? feedback.trim() || undefined : undefined);
    setBusy(false);
    if (result !== 'done') setMessage(MESSAGES[result]);
  };

  return (
    <div className="qm-flex qm-flex-col qm-gap-2 qm-rounded-md qm-border qm-border-[hsl(var(--notes-accent)/0.3)] qm-bg-[hsl(var(--notes-accent)/0.06)] qm-p-2" data-trainer-decision="">
      {feedbackOpen ? (
        <>
          {status === 'Approved' && (
            <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">Classmates will stop seeing this note. Its author can change it and share it again.</p>
          )}
          <label htmlFor={feedbackId} className="qm-text-xs qm-font-medium">
            Feedback for the student (optional)
          </label>
          <Textarea
            id={feedbackId}
            ref={feedbackRef}
            rows={2}
            maxLength={FEEDBACK_MAX}
            value={feedback}
            onChange={(event) => setFeedback(event.target.value)}
            className="qm-box-border qm-min-h-0 qm-text-sm"
          />
          <div className="qm-flex qm-justify-end qm-gap-2">
            <Button type="button" size="sm" variant="ghost" disabled={busy} onClick={() => setFeedbackOpen(false)}>
              Cancel
            </Button>
            <Button type="button" size="sm" disabled={busy} onClick={() => void send('reject')}>
              Send feedback
            </Button>
          </div>
        </>
      ) : (
        <div className="qm-flex qm-flex-wrap qm-gap-2">
          {offers.approve && (
            <Button type="button" size="sm" disabled={busy} onClick={() => void send('approve')}>
              Approve
            </Button>
          )}
          <Button type="button" size="sm" variant="outline" disabled={busy} onClick={() => setFeedbackOpen(true)}>
            Send feedback
          </Button>
        </div>
      )}
      {message && (
        <p role="alert" className="qm-m-0 qm-text-xs qm-text-destructive">
          {message}
        </p>
      )}
    </div>
  );
}
