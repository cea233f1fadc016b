import type { Annotation, Comment } from '@quillmere/data';
import {
  annotationsSelectors,
  applicationActions,
  commentsActions,
  readerActions,
  usersSelectors,
  useAppDispatch,
  useAppSelector,
} from '@quillmere/state';
import { Button, cn, Textarea } from '@quillmere/ui';
import { X } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useLocation } from 'react-router';
import type { PdfThreadStripProps } from '../core/pageLayers';
import { authorLabel } from '../highlights/cardLabels';
import { COMMENT_MAX, newComment } from '../highlights/highlightRecord';
import { skipNextToolbarToggle } from '../toolbars/toolbarToggleGuard';
import { usePinnedToolbars } from '../toolbars/usePinnedToolbars';
import { commentCount, itemLabel, itemVerb, type LabelledItem } from './itemThreads';
import { stripEmptyText, type LoadState } from './notebookEntries';
import { ModerationPill } from './ModerationPill';
import { useSelectOnPage } from './showInPage';
import { useNotes } from './NotesProvider';
import { isSendKey, offsetWithin, pressFolds, scrollIntoViewNearest, stripCounts, stripList } from './threadStrip';
import { usePageAllThreads, type BookThread } from './useThreads';
import { BOTH, type Who } from './who';
import { WhoFilter } from './WhoFilter';

/** How long a comment a link pointed at stays picked out, and when the list centres it. */
export const FLASH_MS = 4000;
const FLASH_CENTRE_MS = 400;
/** The grid has made room for the strip by then. */
const SCROLL_IN_MS = 280;
const NOT_SENT = "Your comment wasn't sent. Check your connection and try again.";
const DEFAULT_SWATCH = '#fde68a';
const STORE_LOAD: Record<string, LoadState> = { loading: 'loading', failed: 'failed', done: 'loaded' };

/**
 * The notes and comments of one PDF page, laid into the page grid after the page: one line per
 * highlight and item, one thread expanded at a time with its comments and a composer.
 */
export function PageThreadStrip({ pageNumber, side }: PdfThreadStripProps) {
  const dispatch = useAppDispatch();
  const { thread, openThread, closeThread, userId, isTrainer } = useNotes();
  const threads = usePageAllThreads(pageNumber);
  const users = useAppSelector(usersSelectors.getUsers);
  const load = STORE_LOAD[useAppSelector(annotationsSelectors.getLoadState)] ?? 'loading';
  const address = useLocation();
  const linkedComment = new URLSearchParams(address.search).get('comment') || undefined;

  const expanded = thread?.pageNumber === pageNumber ? thread.annotationId : undefined;
  const [who, setWho] = useState<Who>(BOTH);
  const [drafts, setDrafts] = useState<Record<string, string>>({});
  const [sendError, setSendError] = useState<{ id: string; text: string }>();
  const [flash, setFlash] = useState<string>();

  const listed = useMemo(() => stripList(threads, who, userId, expanded), [threads, who, userId, expanded]);
  const counts = useMemo(() => stripCounts(threads, userId), [threads, userId]);
  const empty = listed.length === 0 ? stripEmptyText(threads.length, load, who) : '';

  const rootRef = useRef<HTMLElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const draftsRef = useRef(drafts);
  draftsRef.current = drafts;

  // Narrow windows lay the toolbars over the pages, where the top bar would hide the strip's
  // header and its Close: opening the strip puts them away, as choosing a note in the notebook does.
  const pinned = usePinnedToolbars();
  const pinnedWhenOpened = useRef(pinned);
  useEffect(() => {
    if (!pinnedWhenOpened.current) dispatch(applicationActions.updateApplication({ toolbarsOpen: false }));
  }, [dispatch]);

  // Focus comes to the strip when it opens and goes back to what opened it when it closes.
  useLayoutEffect(() => {
    const opener = document.activeElement as HTMLElement | null;
    const root = rootRef.current;
    root?.focus({ preventScroll: true });
    return () => {
      const lost = !document.activeElement || document.activeElement === document.body || root?.contains(document.activeElement);
      if (lost && opener?.isConnected) opener.focus({ preventScroll: true });
    };
  }, []);
  useEffect(() => {
    // Measured by hand: the web view's own "nearest" scrolls a strip beside its page to the middle.
    const timer = setTimeout(() => {
      const root = rootRef.current;
      const still = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
      if (root) scrollIntoViewNearest(root, !still);
    }, SCROLL_IN_MS);
    return () => clearTimeout(timer);
  }, []);

  // A press anywhere but the thread, the strip's controls and the rows folds the thread.
  useEffect(() => {
    if (!expanded) return;
    const onDown = (event: PointerEvent) => {
      if (!pressFolds(event.target)) return;
      skipNextToolbarToggle();
      openThread(pageNumber);
    };
    document.addEventListener('pointerdown', onDown, true);
    return () => document.removeEventListener('pointerdown', onDown, true);
  }, [expanded, openThread, pageNumber]);

  // A link to a comment of the expanded thread picks it out, once per navigation and comment.
  const flashed = useRef(new Set<string>());
  const expandedThread = threads.find((t) => t.annotation.id === expanded);
  const linked = linkedComment && expandedThread?.comments.some((c) => c.id === linkedComment) ? linkedComment : undefined;
  useEffect(() => {
    if (!linked) return;
    const key = `${address.key}:${linked}`;
    if (flashed.current.has(key)) return;
    flashed.current.add(key);
    setFlash(linked);
    const centre = setTimeout(() => {
      const list = listRef.current;
      const row = [...(list?.querySelectorAll<HTMLElement>('[data-comment-id]') ?? [])].find((r) => r.dataset.commentId === linked);
      if (!list || !row) return;
      const top = offsetWithin(row, list) - (list.clientHeight - row.offsetHeight) / 2;
      list.scrollTo?.({ top: Math.max(0, top), behavior: 'smooth' });
    }, FLASH_CENTRE_MS);
    const end = setTimeout(() => setFlash((current) => (current === linked ? undefined : current)), FLASH_MS);
    return () => {
      clearTimeout(centre);
      clearTimeout(end);
    };
  }, [linked, address.key]);

  const setDraft = (id: string, text: string) => {
    setDrafts((old) => ({ ...old, [id]: text }));
    setSendError((error) => (error?.id === id ? undefined : error));
  };

  const send = async (annotation: Annotation) => {
    const body = (draftsRef.current[annotation.id] ?? '').trim();
    if (!body || !userId) return;
    setDrafts((old) => ({ ...old, [annotation.id]: '' }));
    setSendError((error) => (error?.id === annotation.id ? undefined : error));
    try {
      await dispatch(commentsActions.asyncActions.add(newComment({ highlightId: annotation.id, userId, text: body, now: new Date() }))).unwrap();
      return;
    } catch {
      // Refused or not sent: told below.
    }
    // The text comes back unless something new was typed meanwhile.
    if (!draftsRef.current[annotation.id]) setDrafts((old) => ({ ...old, [annotation.id]: body }));
    setSendError({ id: annotation.id, text: NOT_SENT });
  };

  // Strips belong to PDF pages.
  const selectOnPage = useSelectOnPage(true);
  const showInPage = (t: BookThread) => {
    dispatch(readerActions.updateDocumentControl({ type: 'changeLocation', location: t.pageNumber }));
    selectOnPage(t.annotation.id, t.pageNumber, t.item);
  };

  return (
    <section
      ref={rootRef}
      tabIndex={-1}
      aria-label={`Comments on page ${pageNumber}`}
      className={cn(
        'qm-page-thread-strip qm-flex qm-size-full qm-flex-col qm-overflow-hidden qm-border qm-border-solid qm-border-border qm-bg-background qm-text-foreground qm-shadow-sm focus-visible:qm-outline-none',
        side ? 'qm-rounded-r-lg qm-border-l-0' : 'qm-rounded-b-lg qm-border-t-0',
      )}
      style={{ fontSize: 14 }}
      data-side={side || undefined}
      onKeyDown={(event) => {
        if (event.key !== 'Escape' || event.defaultPrevented) return;
        event.preventDefault();
        closeThread();
      }}
    >
      <header className="qm-flex qm-flex-col qm-gap-2 qm-border-b qm-border-solid qm-border-x-0 qm-border-t-0 qm-border-border qm-bg-[hsl(var(--notes-accent)/0.06)] qm-px-3 qm-py-2" data-strip-control="">
        <div className="qm-flex qm-items-center qm-justify-between qm-gap-2">
          <h2 className="qm-m-0 qm-text-sm qm-font-semibold">Notes and comments · page {pageNumber}</h2>
          <Button type="button" variant="ghost" size="sm" className="qm-h-7 qm-gap-1 qm-px-2" onClick={closeThread}>
            <X aria-hidden className="qm-size-4" />
            Close
          </Button>
        </div>
        <WhoFilter who={who} onChange={setWho} counts={counts} scope="list" />
      </header>
      <div ref={listRef} className="qm-relative qm-min-h-0 qm-flex-1 qm-overflow-y-auto qm-px-2 qm-py-2" data-strip-list="">
        {empty && !(who.mine === false && who.shared === false && threads.length > 0) ? (
          <p role="status" className="qm-m-0 qm-py-4 qm-text-center qm-text-sm qm-text-muted-foreground">
            {empty}
          </p>
        ) : (
          <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1 qm-p-0">
            {listed.map((t) => (
              <li key={t.annotation.id}>
                <Row thread={t} open={t.annotation.id === expanded} onOpen={() => openThread(pageNumber, t.annotation.id)} />
                {t.annotation.id === expanded && (
                  <ExpandedThread
                    thread={t}
                    userId={userId}
                    users={users}
                    reviewer={isTrainer && t.annotation.author !== userId}
                    draft={drafts[t.annotation.id] ?? ''}
                    error={sendError?.id === t.annotation.id ? sendError.text : undefined}
                    flash={flash}
                    onDraft={(text) => setDraft(t.annotation.id, text)}
                    onSend={() => void send(t.annotation)}
                    onShow={() => showInPage(t)}
                  />
                )}
              </li>
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}

function Row({ thread, open, onOpen }: { thread: BookThread; open: boolean; onOpen(): void }) {
  const { annotation } = thread;
  const label = thread.item ? itemLabel({ type: annotation.type, data: annotation.data as LabelledItem['data'] }) : `“${annotation.selectedText ?? ''}”`;
  const count = commentCount(thread.comments.length);
  return (
    <button
      type="button"
      data-thread-row={annotation.id}
      aria-expanded={open}
      onClick={onOpen}
      className={cn(
        'qm-flex qm-h-9 qm-w-full qm-items-center qm-gap-2 qm-rounded-md qm-border qm-border-solid qm-px-2 qm-text-left qm-text-sm qm-transition-colors focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring',
        open ? 'qm-border-[hsl(var(--notes-accent)/0.4)] qm-bg-[hsl(var(--notes-accent)/0.08)]' : 'qm-border-transparent qm-bg-transparent hover:qm-bg-muted',
      )}
    >
      <span
        aria-hidden
        className={cn('qm-shrink-0', thread.item ? 'qm-size-2.5 qm-rounded-[2px] qm-bg-gray-400' : 'qm-size-3 qm-rounded-sm')}
        style={thread.item ? undefined : { background: annotation.color || DEFAULT_SWATCH }}
      />
      <span className="qm-min-w-0 qm-flex-1 qm-truncate">{label}</span>
      {count && <span className="qm-shrink-0 qm-text-xs qm-text-[hsl(var(--notes-accent))]">{count}</span>}
    </button>
  );
}

function ExpandedThread({
  thread,
  userId,
  users,
  reviewer,
  draft,
  error,
  flash,
  onDraft,
  onSend,
  onShow,
}: {
  thread: BookThread;
  userId: string | undefined;
  users: readonly { id: string; firstName?: string; lastName?: string }[];
  reviewer: boolean;
  draft: string;
  error: string | undefined;
  flash: string | undefined;
  onDraft(text: string): void;
  onSend(): void;
  onShow(): void;
}) {
  const { annotation, comments } = thread;
  const note = typeof annotation.text === 'string' ? annotation.text.trim() : '';
  const author = authorLabel(annotation.author, userId, users);
  const mine = annotation.author === userId;
  const verb = thread.item ? ` ${itemVerb({ type: annotation.type })}` : note ? '' : ' highlighted this';
  return (
    <div data-thread-expanded={annotation.id} className="qm-mx-1 qm-mb-1 qm-mt-1 qm-flex qm-flex-col qm-gap-2 qm-rounded-md qm-bg-muted/40 qm-px-2 qm-py-2">
      <div className="qm-flex qm-items-center qm-justify-between qm-gap-2">
        <span className="qm-min-w-0 qm-truncate qm-text-xs qm-text-muted-foreground">
          <span className="qm-font-semibold qm-text-foreground">{author}</span>
          {verb}
        </span>
        <Button type="button" variant="outline" size="sm" className="qm-h-7 qm-shrink-0 qm-px-2" onClick={onShow}>
          Show in page
        </Button>
      </div>
      {note && <p className="qm-m-0 qm-whitespace-pre-wrap qm-text-sm">{note}</p>}
      <ModerationPill annotation={annotation as { moderation?: { status?: string; note?: string } | null }} reviewer={reviewer} mine={mine} />
      {comments.length > 0 && (
        <ul className="qm-m-0 qm-flex qm-list-none qm-flex-col qm-gap-1.5 qm-p-0">
          {comments.map((comment: Comment) => {
            const own = comment.authorId === userId;
            return (
              <li
                key={comment.id}
                data-comment-id={comment.id}
                data-comment-on={annotation.id}
                data-flash={flash === comment.id || undefined}
                className={cn(
                  'qm-flex qm-flex-col qm-rounded-md qm-px-1 qm-py-0.5 qm-transition-colors',
                  own ? 'qm-items-end' : 'qm-items-start',
                  flash === comment.id && 'qm-bg-[hsl(var(--notes-accent)/0.12)] qm-outline qm-outline-2 qm-outline-[hsl(var(--notes-accent))]',
                )}
              >
                <span className="qm-text-[11px] qm-text-muted-foreground">{authorLabel(comment.authorId, userId, users)}</span>
                <span
                  className={cn(
                    'qm-max-w-[85%] qm-whitespace-pre-wrap qm-break-words qm-rounded-lg qm-px-2 qm-py-1 qm-text-sm',
                    own ? 'qm-bg-[hsl(var(--notes-accent))] qm-text-white' : 'qm-bg-background qm-shadow-sm',
                  )}
                >
                  {comment.text}
                </span>
              </li>
            );
          })}
        </ul>
      )}
      <div className="qm-flex qm-items-center qm-gap-2" data-tour="reader.commentBox" data-comment-on={annotation.id}>
        <Textarea
          aria-label="Write a comment"
          placeholder="Write a comment"
          rows={1}
          maxLength={COMMENT_MAX}
          value={draft}
          onChange={(event) => onDraft(event.target.value)}
          onKeyDown={(event) => {
            if (!isSendKey(event)) return;
            event.preventDefault();
            onSend();
          }}
          className="qm-box-border qm-h-11 qm-min-h-0 qm-flex-1 qm-resize-none qm-bg-background qm-text-sm"
        />
        <Button type="button" size="sm" className="qm-h-11" disabled={draft.trim() === ''} onClick={onSend}>
          Send
        </Button>
      </div>
      {error && (
        <p role="alert" className="qm-m-0 qm-text-xs qm-text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
