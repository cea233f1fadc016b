import { buildValues, isIOS } from '@quillmere/common';
import { Button, Input, Label, Textarea, toast } from '@quillmere/ui';
import { useEffect, useId, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { capturePage } from './capture';
import { FEEDBACK_TABS, feedbackRecord, postFeedback, type FeedbackForm } from './feedbackRecord';
import './feedback.css';

export interface FeedbackUIProps {
  userEmail: string;
  appName: string;
  /** Called once per submission; records the sending and answers a link to it, or nothing. */
  getOpenReplaySessionURL: () => string | undefined | Promise<string | undefined>;
  /** The feedback service's origin; without one there is no button. */
  serviceOrigin?: string;
  /** Takes the page's screenshot (the default renders the page body). */
  capture?: () => Promise<{ preview: string; image: string }>;
}

const EMPTY_FORM: FeedbackForm = { type: 'Idea', title: '', feedback: '' };

type Shot = { state: 'none' } | { state: 'making' } | { state: 'made'; preview: string; image: string } | { state: 'failed' };

/** A fixed "Feedback" button and its form, which sends a screenshot and a note to the feedback service. */
export function FeedbackUI({ userEmail, appName, getOpenReplaySessionURL, serviceOrigin = buildValues.FEEDBACK_ORIGIN, capture = capturePage }: FeedbackUIProps) {
  const [open, setOpen] = useState(false);
  const [form, setForm] = useState<FeedbackForm>(EMPTY_FORM);
  const [shot, setShot] = useState<Shot>({ state: 'none' });
  const [submitting, setSubmitting] = useState(false);
  const opening = useRef(0);
  const titleField = useRef<HTMLInputElement>(null);
  const ids = useId();

  useEffect(() => {
    if (!open) return;
    titleField.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open]);

  if (!serviceOrigin) return null;

  function close() {
    opening.current += 1;
    setOpen(false);
    setShot({ state: 'none' });
  }

  const start = () => {
    const mine = ++opening.current;
    setOpen(true);
    if (isIOS()) return;
    setShot({ state: 'making' });
    // The modal is in the page before the capture starts, and is left out of it.
    requestAnimationFrame(() => {
      capture().then(
        (made) => mine === opening.current && setShot({ state: 'made', ...made }),
        () => mine === opening.current && setShot({ state: 'failed' }),
      );
    });
  };

  const submit = async () => {
    const image = shot.state === 'made' ? shot.image : undefined;
    if (!form.title.trim() || submitting) return;
    close();
    setSubmitting(true);
    try {
      const sessionUrl = await Promise.resolve()
        .then(getOpenReplaySessionURL)
        .catch(() => undefined);
      const record = feedbackRecord(form, { email: userEmail, appName, origin: window.location.origin, sessionUrl, image });
      if (!record) return;
      await postFeedback(serviceOrigin, record);
      setForm(EMPTY_FORM);
    } catch {
      toast.error('Your feedback couldn’t be sent. Please try again.');
    } finally {
      setSubmitting(false);
    }
  };

  const capturing = shot.state === 'making';
  return createPortal(
    <>
      <button id="feedback-button" type="button" className="qm-feedback-button" onClick={start}>
        💡 Feedback
      </button>
      {open && (
        <div id="modal-root" className="qm-feedback-root quillmere-ui">
          <div className="qm-feedback-backdrop" onClick={close} />
          <div className="qm-feedback-modal" role="dialog" aria-modal="true" aria-labelledby={`${ids}-title`}>
            <h2 id={`${ids}-title`} className="qm-feedback-heading">
              Feedback
            </h2>
            <div className="qm-feedback-tabs" role="tablist">
              {FEEDBACK_TABS.map((tab) => (
                <button
                  key={tab.type}
                  type="button"
                  role="tab"
                  aria-selected={form.type === tab.type}
                  className="qm-feedback-tab"
                  onClick={() => setForm((held) => ({ ...held, type: tab.type }))}
                >
                  {tab.label}
                </button>
              ))}
            </div>
            <form
              onSubmit={(event) => {
                event.preventDefault();
                void submit();
              }}
            >
              <Label htmlFor={`${ids}-summary`}>Short Summary</Label>
              <Input id={`${ids}-summary`} ref={titleField} required value={form.title} onChange={(event) => setForm((held) => ({ ...held, title: event.target.value }))} />
              <Label htmlFor={`${ids}-feedback`} className="qm-feedback-label">
                Feedback (optional)
              </Label>
              <Textarea id={`${ids}-feedback`} rows={4} value={form.feedback} onChange={(event) => setForm((held) => ({ ...held, feedback: event.target.value }))} />
              {shot.state !== 'none' && (
                <div className="qm-feedback-preview" aria-live="polite">
                  {shot.state === 'making' && 'Creating screenshot...'}
                  {shot.state === 'made' && <img src={shot.preview} alt="Screenshot of the page" />}
                  {shot.state === 'failed' && 'The screenshot couldn’t be made. Your feedback can still be sent without it.'}
                </div>
              )}
              <p className="qm-feedback-note">
                We&apos;re also collecting additional non-sensitive information about your session, such as your URL and how you got here, your current book and cloud, etc.
              </p>
              <div className="qm-feedback-actions">
                <Button type="button" variant="outline" onClick={close}>
                  Cancel
                </Button>
                <Button type="submit" disabled={capturing || submitting}>
                  {submitting ? 'Submitting...' : 'Submit'}
                </Button>
              </div>
            </form>
          </div>
        </div>
      )}
    </>,
    document.body,
  );
}
