import { personName } from '@quillmere/common';
import { annotationsActions, isConflict, usersSelectors, useAppDispatch, useAppSelector } from '@quillmere/state';
import { Button, Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle, Input } from '@quillmere/ui';
import { useMemo, useState, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import type { ClassNote } from './api';
import { reviewList, skippedText, type ReviewRow } from './reviewList';
import { setNotesReviewOpen, useNotificationsUi } from './uiState';
import { useNotifications, type NotificationsState } from './useNotifications';

/** Feedback for a student is at most this long. */
export const FEEDBACK_MAX = 300;

const DEFAULT_COLOUR = '#fde68a';

const DESCRIPTION = 'These notes require your approval to be shared with the cloud. Approve them or send feedback.';

type RowState =
  | { kind: 'idle' }
  | { kind: 'busy' }
  | { kind: 'conflict' }
  | { kind: 'failed' }
  // The decision went through but the list did not load again: the row says so until it does.
  | { kind: 'decided'; text: string };

const ROW_MESSAGES: Partial<Record<RowState['kind'], string>> = {
  conflict: 'The student changed this note. Read it again, then decide.',
  failed: 'That did not work. Try again.',
};

/** The Enter that sends, and not one that ends an input method's composition. */
const isSendingEnter = (event: KeyboardEvent<HTMLInputElement>) =>
  event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing && event.keyCode !== 229;

/** A translucent tint of the note's colour behind its words. */
function tint(colour: string | undefined): string {
  const hex = /^#([0-9a-f]{6})$/i.exec(colour ?? '')?.[1] ?? DEFAULT_COLOUR.slice(1);
  return `#${hex}66`;
}

interface NoteRowProps {
  row: ReviewRow;
  decide(note: ClassNote, decision: 'approve' | 'reject', feedback?: string): Promise<RowState>;
  open(link: string): void;
}

function NoteRow({ row, decide, open }: NoteRowProps) {
  const { note } = row;
  const [state, setState] = useState<RowState>({ kind: 'idle' });
  const [writing, setWriting] = useState(false);
  const [feedback, setFeedback] = useState('');
  const busy = state.kind === 'busy';

  const run = async (decision: 'approve' | 'reject', text?: string) => {
    setState({ kind: 'busy' });
    const next = await decide(note, decision, text);
    setState(next);
    if (next.kind === 'decided') setWriting(false);
  };
  const send = () => void run('reject', feedback.trim() || undefined);
  const message = state.kind === 'decided' ? state.text : ROW_MESSAGES[state.kind];

  return (
    <li className="qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-bg-card qm-p-3" data-review-note={note.id}>
      <p className="qm-m-0 qm-text-sm qm-font-semibold">
        {row.name}
        {row.page ? <span className="qm-font-normal qm-text-muted-foreground"> · page {row.page}</span> : null}
      </p>
      {note.selectedText ? (
        <p className="qm-m-0 qm-line-clamp-3 qm-text-sm">
          <span className="qm-rounded-sm qm-px-0.5 [box-decoration-break:clone]" style={{ backgroundColor: tint(note.color) }}>
            “{note.selectedText}”
          </span>
        </p>
      ) : null}
      {note.text ? <p className="qm-m-0 qm-whitespace-pre-wrap qm-break-words qm-text-sm qm-text-muted-foreground">{note.text}</p> : null}
      {message ? (
        <p role="status" className={state.kind === 'decided' ? 'qm-m-0 qm-text-sm qm-font-medium' : 'qm-m-0 qm-text-sm qm-font-medium qm-text-destructive'}>
          {message}
        </p>
      ) : null}
      {state.kind === 'decided' ? null : writing ? (
        <div className="qm-flex qm-flex-col qm-gap-2">
          <Input
            aria-label="Feedback for the student (optional)"
            placeholder="Feedback for the student (optional)"
            maxLength={FEEDBACK_MAX}
            value={feedback}
            autoFocus
            disabled={busy}
            onChange={(event) => setFeedback(event.target.value)}
            onKeyDown={(event) => {
              if (!isSendingEnter(event)) return;
              event.preventDefault();
              send();
            }}
          />
          <div className="qm-flex qm-flex-wrap qm-justify-end qm-gap-2">
            <Button type="button" size="sm" variant="ghost" disabled={busy} onClick={() => setWriting(false)}>
              Cancel
            </Button>
            <Button type="button" size="sm" disabled={busy} onClick={send}>
              Send feedback
            </Button>
          </div>
        </div>
      ) : (
        <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-2">
          <Button type="button" size="sm" disabled={busy} onClick={() => void run('approve')}>
            Approve
          </Button>
          <Button type="button" size="sm" variant="outline" disabled={busy} onClick={() => setWriting(true)}>
            Send feedback
          </Button>
          {row.link ? (
            <Button type="button" size="sm" variant="ghost" className="qm-ml-auto" onClick={() => open(row.link!)}>
              See in book
            </Button>
          ) : null}
        </div>
      )}
    </li>
  );
}

function ApproveAll({ rows, approve }: { rows: ReviewRow[]; approve(rows: ReviewRow[]): Promise<'failed' | number> }) {
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string>();
  const yes = async () => {
    setBusy(true);
    const outcome = await approve(rows);
    setBusy(false);
    if (outcome === 'failed') {
      setMessage('The notes were not approved. Try again.');
      return;
    }
    setAsking(false);
    setMessage(skippedText(outcome));
  };
  return (
    <div className="qm-flex qm-flex-col qm-gap-2">
      {asking ? (
        <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-2 qm-rounded-md qm-bg-muted qm-px-3 qm-py-2" role="group" aria-label="Approve all">
          <span className="qm-flex-1 qm-text-sm qm-font-medium">Approve all {rows.length}?</span>
          <Button type="button" size="sm" disabled={busy} onClick={() => void yes()}>
            Yes
          </Button>
          <Button type="button" size="sm" variant="outline" disabled={busy} onClick={() => setAsking(false)}>
            No
          </Button>
        </div>
      ) : rows.length >= 2 ? (
        <Button type="button" variant="outline" className="qm-self-start" onClick={() => setAsking(true)}>
          Approve all
        </Button>
      ) : null}
      {message ? (
        <p role="status" className="qm-m-0 qm-text-sm">
          {message}
        </p>
      ) : null}
    </div>
  );
}

function ReviewContent({ state }: { state: NotificationsState }) {
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const users = useAppSelector(usersSelectors.getUsers);
  const [everyCloud, setEveryCloud] = useState(false);
  const { items, notesToReview, notesToReviewFailed, reviewCloudId, refresh, refreshNotesToReview, setReviewOpen } = state;

  const people = useMemo(() => new Map(users.map((user) => [user.id, user])), [users]);
  const list = useMemo(
    () => reviewList(notesToReview ?? [], items, { cloudId: reviewCloudId, everyCloud, nameOf: (id) => personName(people.get(id)) }),
    [notesToReview, items, reviewCloudId, everyCloud, people],
  );
  const rows = list.sections.flatMap((section) => section.rows);

  const decide = async (note: ClassNote, decision: 'approve' | 'reject', feedback?: string): Promise<RowState> => {
    try {
      await dispatch(annotationsActions.asyncActions.review({ id: note.id, decision, note: feedback, expectedRevision: note.revision })).unwrap();
    } catch (error) {
      if (!isConflict(error)) return { kind: 'failed' };
      // The note as the student has it now, to be read again.
      await refreshNotesToReview();
      return { kind: 'conflict' };
    }
    void refresh();
    await refreshNotesToReview();
    return { kind: 'decided', text: decision === 'approve' ? 'Approved.' : 'Feedback sent.' };
  };

  const approve = async (chosen: ReviewRow[]): Promise<'failed' | number> => {
    let skipped: number;
    try {
      const expectedRevisions = Object.fromEntries(chosen.map((row) => [row.note.id, row.note.revision]));
      ({ skipped } = await dispatch(annotationsActions.asyncActions.approveAll({ ids: chosen.map((row) => row.note.id), expectedRevisions })).unwrap());
    } catch {
      return 'failed';
    }
    // The reader's notes catch up; a reload that fails is no failure to approve.
    void dispatch(annotationsActions.asyncActions.delta({}));
    void refresh();
    await refreshNotesToReview();
    return skipped;
  };

  const open = (link: string) => {
    setReviewOpen(false);
    navigate(link);
  };

  let body;
  if (notesToReview === undefined && notesToReviewFailed) {
    body = (
      <div className="qm-flex qm-flex-col qm-items-start qm-gap-2" role="status">
        <p className="qm-m-0 qm-text-sm">The notes to review couldn’t be loaded.</p>
        <Button type="button" size="sm" variant="outline" onClick={() => void refreshNotesToReview()}>
          Try again
        </Button>
      </div>
    );
  } else if (notesToReview === undefined) {
    body = (
      <p role="status" className="qm-m-0 qm-text-sm qm-text-muted-foreground">
        Loading…
      </p>
    );
  } else if (list.count === 0) {
    body = (
      <p role="status" className="qm-m-0 qm-text-sm qm-text-muted-foreground">
        {list.elsewhere > 0 ? 'Nothing to review in this cloud.' : 'Nothing to review.'}
      </p>
    );
  } else {
    body = (
      <div className="qm-flex qm-flex-col qm-gap-4">
        {list.sections.map((section) => (
          <section key={section.key} aria-label={section.title} className="qm-flex qm-flex-col qm-gap-2">
            <h3 className="qm-m-0 qm-flex qm-items-baseline qm-gap-2 qm-text-sm qm-font-semibold">
              <span className="qm-min-w-0 qm-truncate">{section.title}</span>
              <span className="qm-text-xs qm-font-normal qm-text-muted-foreground">{section.rows.length}</span>
            </h3>
            <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-2 qm-p-0">
              {section.rows.map((row) => (
                <NoteRow key={`${section.key}:${row.note.id}`} row={row} decide={decide} open={open} />
              ))}
            </ul>
          </section>
        ))}
      </div>
    );
  }

  return (
    <>
      <DialogHeader>
        <DialogTitle>Notes to review ({list.count})</DialogTitle>
        <DialogDescription>{DESCRIPTION}</DialogDescription>
      </DialogHeader>
      <div className="-qm-mx-6 qm-min-h-0 qm-overflow-y-auto qm-px-6">{body}</div>
      {list.elsewhere > 0 && !everyCloud ? (
        <Button type="button" variant="link" className="qm-h-auto qm-self-start qm-p-0" onClick={() => setEveryCloud(true)}>
          Show {list.elsewhere} more from your other clouds
        </Button>
      ) : null}
      {list.count > 0 ? <ApproveAll key={everyCloud ? 'all' : 'cloud'} rows={rows} approve={approve} /> : null}
    </>
  );
}

function OpenReview() {
  const state = useNotifications();
  return <ReviewContent state={state} />;
}

/**
 * The teacher's review of the students' shared notes, over whatever page shows: opened by a
 * "Notes to review" row of a bell, or by a cloud's "To review" for that cloud's notes.
 */
export function NotesReviewDialog() {
  const { reviewOpen } = useNotificationsUi();
  return (
    <Dialog open={reviewOpen} onOpenChange={(open) => setNotesReviewOpen(open)}>
      <DialogContent className="qm-flex qm-max-h-[min(44rem,calc(100vh-2rem))] qm-max-w-xl qm-flex-col" data-notes-review="">
        {reviewOpen ? <OpenReview /> : null}
      </DialogContent>
    </Dialog>
  );
}
