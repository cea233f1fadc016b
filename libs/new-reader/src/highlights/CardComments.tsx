import type { Comment } from '@quillmere/data';
import { Button, cn, Textarea } from '@quillmere/ui';
import { useEffect, useRef, useState } from 'react';
import { authorLabel, type NamedUser } from './cardLabels';
import { COMMENT_MAX } from './highlightRecord';

export interface CardCommentsProps {
  highlightId: string;
  comments: readonly Comment[];
  userId: string | undefined;
  users: readonly NamedUser[];
  /** Adds a comment; answers whether it was saved. */
  send(text: string): Promise<boolean>;
}

const NOT_SENT = "Your comment wasn't sent. Check your connection and try again.";

/** A highlight's comments on the card (EPUB books, whose pages have no thread strips), with a composer. */
export function CardComments({ highlightId, comments, userId, users, send }: CardCommentsProps) {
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
          {shown.map((comment) => {
            const own = comment.authorId === userId;
            return (
              <li key={comment.id} data-comment-id={comment.id} data-comment-on={highlightId} className={cn('qm-flex qm-flex-col', own ? 'qm-items-end' : 'qm-items-start')}>
                <span className="qm-text-[11px] qm-text-muted-foreground">{authorLabel(comment.authorId, userId, users)}</span>
                <span
                  className={cn(
                    'qm-max-w-[85%] qm-whitespace-pre-wrap qm-rounded-lg qm-px-2 qm-py-1 qm-text-sm',
                    own ? 'qm-bg-[hsl(var(--notes-accent)/0.14)]' : 'qm-bg-muted',
                  )}
                  data-own={own || undefined}
                >
                  {comment.text}
                </span>
              </li>
            );
          })}
        </ul>
      )}
      <div className="qm-flex qm-items-end qm-gap-2" data-tour="reader.commentBox" data-comment-on={highlightId}>
        <Textarea
          aria-label="Write a comment"
          placeholder="Write a comment"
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
      {failed && (
        <p role="alert" className="qm-m-0 qm-text-xs qm-text-destructive">
          {NOT_SENT}
        </p>
      )}
    </div>
  );
}
