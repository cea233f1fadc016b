import type { Comment } from '@quillmere/data';
import { Button, cn, Textarea } from '@quillmere/ui';
import { Pencil, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { ConfirmDialog } from '../sidebars/ConfirmDialog';
import { timeAgo } from '../sidebars/sheetNotes';
import { authorLabel, type NamedUser } from './cardLabels';
import { COMMENT_MAX } from './highlightRecord';

export interface CardCommentsProps {
  highlightId: string;
  comments: readonly Comment[];
  userId: string | undefined;
  users: readonly NamedUser[];
  /** Adds a comment; answers whether it was saved. */
  send(text: string): Promise<boolean>;
  /** Edit and Delete on the comments the user may change, and how long ago each was written. */
  manage?: CommentManagement;
  placeholder?: string;
}

export interface CommentManagement {
  mayChange(comment: Comment): boolean;
  /** Saves the comment with a new text; answers whether it was saved. */
  update(comment: Comment, text: string): Promise<boolean>;
  remove(comment: Comment): void;
}

const NOT_SENT = "Your comment wasn't sent. Check your connection and try again.";

function NotSent() {
  return (
    <p role="alert" className="qm-m-0 qm-text-xs qm-text-destructive">
      {NOT_SENT}
    </p>
  );
}

/** A highlight's comments on the card (EPUB books, whose pages have no thread strips), with a composer. */
export function CardComments({ highlightId, comments, userId, users, send, manage, placeholder = 'Write a comment' }: CardCommentsProps) {
  const shown = comments
    .filter((c) => c.subjectId === highlightId && !c.deleted)
    .sort((a, b) => (a.created < b.created ? -1 : a.created > b.created ? 1 : 0));
  const [text, setText] = useState('');
  const [failed, setFailed] = useState(false);
  const latestText = useRef(text);
  latestText.current = text;
  const listRef = useRef<HTMLUListElement>(null);
  useEffect(() => {
    const list = listRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [shown.length]);

  const submit = async () => {
    const body = text.trim();
    if (!body) return;
    setText('');
    const ok = await send(body);
    if (!ok) {
      // Put the text back unless something new was typed meanwhile.
      if (latestText.current === '') setText(body);
      setFailed(true);
    }
  };

  return (
    <div className="qm-flex qm-flex-col qm-gap-2">
      {shown.length === 0 ? (
        <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">No comments yet.</p>
      ) : (
        <ul ref={listRef} className="qm-m-0 qm-flex qm-max-h-[200px] qm-list-none qm-flex-col qm-gap-1.5 qm-overflow-y-auto qm-p-0">
          {shown.map((comment) => (
            <UserComment key={comment.id} comment={comment} highlightId={highlightId} userId={userId} users={users} manage={manage} />
          ))}
        </ul>
      )}
      <div className="qm-flex qm-items-end qm-gap-2" data-tour="reader.commentBox" data-comment-on={highlightId}>
        <Textarea
          aria-label="Write a comment"
          placeholder={placeholder}
          rows={1}
          maxLength={COMMENT_MAX}
          value={text}
          onChange={(event) => {
            setText(event.target.value);
            setFailed(false);
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
              event.preventDefault();
              void submit();
            }
          }}
          className="qm-box-border qm-min-h-0 qm-flex-1 qm-text-sm"
        />
        <Button type="button" size="sm" disabled={text.trim() === ''} onClick={() => void submit()}>
          Send
        </Button>
      </div>
      {failed && <NotSent />}
    </div>
  );
}

const initials = (user: NamedUser | undefined) => `${user?.firstName?.trim()[0] ?? ''}${user?.lastName?.trim()[0] ?? ''}`.toUpperCase() || '?';

/** One comment: the user's own on the right and tinted; with Edit and Delete where they may change it. */
function UserComment({
  comment,
  highlightId,
  userId,
  users,
  manage,
}: {
  comment: Comment;
  highlightId: string;
  userId: string | undefined;
  users: readonly NamedUser[];
  manage: CommentManagement | undefined;
}) {
  const own = comment.authorId === userId;
  const [editing, setEditing] = useState<string>();
  const [asking, setAsking] = useState(false);
  const [failed, setFailed] = useState(false);
  const author = users.find((user) => user.id === comment.authorId);
  const fullName = [author?.firstName, author?.lastName].filter(Boolean).join(' ') || authorLabel(comment.authorId, userId, users);
  const changeable = !!manage?.mayChange(comment);

  const submit = async () => {
    const text = editing?.trim();
    if (!manage || !text) return;
    const ok = await manage.update(comment, text);
    setFailed(!ok);
    if (ok) setEditing(undefined);
  };

  return (
    <li data-comment-id={comment.id} data-comment-on={highlightId} className={cn('qm-flex qm-gap-2', own ? 'qm-flex-row-reverse' : 'qm-flex-row')}>
      {manage ? (
        <span
          title={fullName}
          aria-hidden
          className="qm-mt-4 qm-flex qm-size-7 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full qm-bg-muted qm-text-[11px] qm-font-semibold qm-text-muted-foreground"
        >
          {initials(author)}
        </span>
      ) : null}
      <div className={cn('qm-flex qm-min-w-0 qm-flex-1 qm-flex-col', own ? 'qm-items-end' : 'qm-items-start')}>
        <span className="qm-text-[11px] qm-text-muted-foreground">
          {authorLabel(comment.authorId, userId, users)}
          {manage ? ` · ${timeAgo(comment.updated, new Date())}` : null}
        </span>
        {editing !== undefined ? (
          <div className="qm-flex qm-w-full qm-flex-col qm-gap-1.5">
            <Textarea
              aria-label="Edit the comment"
              value={editing}
              maxLength={COMMENT_MAX}
              onChange={(event) => setEditing(event.target.value)}
              className="qm-box-border qm-text-sm"
              autoFocus
            />
            <div className="qm-flex qm-justify-end qm-gap-1.5">
              <Button type="button" size="sm" variant="outline" onClick={() => setEditing(undefined)}>
                Cancel
              </Button>
              <Button type="button" size="sm" disabled={!editing.trim()} onClick={() => void submit()}>
                Submit
              </Button>
            </div>
            {failed && <NotSent />}
          </div>
        ) : (
          <span
            className={cn('qm-max-w-[85%] qm-whitespace-pre-wrap qm-rounded-lg qm-px-2 qm-py-1 qm-text-sm', own ? 'qm-bg-[hsl(var(--notes-accent)/0.14)]' : 'qm-bg-muted')}
            data-own={own || undefined}
          >
            {comment.text}
          </span>
        )}
        {changeable && editing === undefined ? (
          <span className="qm-flex qm-gap-0.5">
            <Button type="button" size="icon" variant="ghost" className="qm-size-7" aria-label="Edit comment" title="Edit comment" onClick={() => setEditing(comment.text ?? '')}>
              <Pencil aria-hidden className="qm-size-3.5" />
            </Button>
            <Button type="button" size="icon" variant="ghost" className="qm-size-7" aria-label="Delete comment" title="Delete comment" onClick={() => setAsking(true)}>
              <Trash2 aria-hidden className="qm-size-3.5" />
            </Button>
          </span>
        ) : null}
      </div>
      {manage ? (
        <ConfirmDialog
          open={asking}
          title="Delete Comment"
          message="Are you sure you want to delete this comment?"
          confirmText="Delete"
          destructive
          onConfirm={() => {
            setAsking(false);
            manage.remove(comment);
          }}
          onCancel={() => setAsking(false)}
        />
      ) : null}
    </li>
  );
}
