import { colorOptions, type TextAnnotation } from '@quillmere/data';
import { Button, cn, Textarea } from '@quillmere/ui';
import { BookmarkPlus, BookOpenText, Check, Copy, MessageSquare, Pencil, ScrollText, Square, Trash2, Volume2 } from 'lucide-react';
import { useEffect, useRef, type ReactNode } from 'react';
import type { Audience } from '../notes/audience';
import { AudienceMenu } from '../notes/AudienceMenu';
import { ModerationPill } from '../notes/ModerationPill';
import { noteRows } from './cardLabels';
import { knownColour, NOTE_MAX, sameColour } from './highlightRecord';
import type { HighlightForm } from './highlightSaves';
import { TrainerDecision, type DecisionResult } from './TrainerDecision';

/** A new selection, one whose highlight is being made, an open highlight, and one being edited. */
export type CardMode = 'new' | 'making' | 'open' | 'editing';

/** The quote being listened to, or not; `onListen` is missing while there is nothing to say. */
export interface ListenControls {
  playing: boolean;
  onListen?(): void;
  onStop(): void;
}

export interface CardBodyProps {
  mode: CardMode;
  form: HighlightForm;
  highlight: TextAnnotation | undefined;
  moderation: { status?: string; note?: string } | undefined;
  canEdit: boolean;
  canRemove: boolean;
  isStudent: boolean;
  audience: Audience;
  audienceOptions: Audience[];
  authorLabel: string;
  sharingLabel: string;
  reviewer: boolean;
  mine: boolean;
  reviewable: boolean;
  decide(decision: 'approve' | 'reject', feedback: string | undefined): Promise<DecisionResult>;
  confirmDelete: boolean;
  commentCount: number;
  defineEnabled: boolean;
  /** The card's comments (EPUB books only). */
  comments?: ReactNode;
  showComments?: boolean;
  /** Shows or hides the comments on the card; no Comments action without it. */
  onToggleComments?(): void;
  onNoteChange(note: string): void;
  onNoteEnter(): void;
  onColour(colour: string): void;
  onAudience(audience: Audience): void;
  onToggleEditing(): void;
  onBookmark(): void;
  onDefine(): void;
  onCopy(): void;
  /** Listen to the quote; no Listen action without it. */
  listen?: ListenControls;
  /** Opens reader view at the quote; no such action without it. */
  onOpenReaderView?(): void;
  onDelete(): void;
}

function ActionButton({ label, title, onClick, children, danger, disabled }: { label: string; title?: string; onClick(): void; children: ReactNode; danger?: boolean; disabled?: boolean }) {
  return (
    <Button
      type="button"
      size="icon"
      variant="ghost"
      aria-label={label}
      title={title ?? label}
      disabled={disabled}
      onClick={onClick}
      className={cn('qm-h-8 qm-w-8 qm-shrink-0 [@media(pointer:coarse)]:qm-h-10 [@media(pointer:coarse)]:qm-w-10', danger && 'qm-bg-destructive qm-text-destructive-foreground hover:qm-bg-destructive/90')}
    >
      {children}
    </Button>
  );
}

/** What the card shows: the note's inputs or the highlight itself, the teacher's decision, and the actions. */
export function CardBody(props: CardBodyProps) {
  const { mode, form, highlight, canEdit } = props;
  const isNew = mode === 'new' || mode === 'making';
  const inputs = isNew || mode === 'editing';
  const noteRef = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (mode === 'editing') noteRef.current?.focus({ preventScroll: true });
  }, [mode]);
  const ownNote = props.mine;

  return (
    <div className="qm-flex qm-flex-col qm-gap-3 qm-text-sm">
      {inputs ? (
        <div className="qm-flex qm-flex-col qm-gap-2.5">
          <Textarea
            ref={noteRef}
            aria-label="Note"
            placeholder="Add a note…"
            data-tour="reader.noteText"
            rows={noteRows(form.note)}
            maxLength={NOTE_MAX}
            value={form.note}
            onChange={(event) => props.onNoteChange(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing && event.keyCode !== 229) {
                event.preventDefault();
                props.onNoteEnter();
              }
            }}
            className="qm-box-border qm-min-h-0 qm-resize-none qm-text-sm"
          />
          {/* The audience goes under the colours when they do not fit beside each other (a touch screen's larger dots). */}
          <div className="qm-flex qm-flex-wrap qm-items-center qm-justify-between qm-gap-2">
            <div role="group" aria-label={isNew ? 'Pick a colour to highlight' : 'Highlight colour'} data-tour="reader.noteColours" className="qm-flex qm-items-center qm-gap-1">
              {colorOptions.map((option) => {
                const pressed = mode === 'editing' && !!highlight && sameColour(knownColour(highlight.color), option.value);
                const chosen = sameColour(form.colour, option.value);
                return (
                  <button
                    key={option.value}
                    type="button"
                    aria-label={`Highlight ${option.name}`}
                    aria-pressed={mode === 'editing' ? pressed : undefined}
                    title={`Highlight ${option.name}`}
                    onClick={() => props.onColour(option.value)}
                    className={cn(
                      'qm-h-[22px] qm-w-[22px] qm-rounded-full qm-border qm-border-black/15 qm-transition-transform hover:qm-scale-110 focus-visible:qm-outline-none focus-visible:qm-ring-2 focus-visible:qm-ring-ring focus-visible:qm-ring-offset-1',
                      '[@media(pointer:coarse)]:qm-h-8 [@media(pointer:coarse)]:qm-w-8',
                      (pressed || (mode === 'making' && chosen)) && 'qm-ring-2 qm-ring-foreground qm-ring-offset-2',
                    )}
                    style={{ background: option.value }}
                  />
                );
              })}
            </div>
            <div data-tour="reader.noteAudience">
              <AudienceMenu value={props.audience} options={props.audienceOptions} onChange={props.onAudience} subject="this note" />
            </div>
          </div>
          {props.isStudent && props.audience === 'class' && (
            // Once sent, where the note stands in review (and the teacher's feedback) replaces the promise of one.
            <>
              {props.moderation?.status === 'Pending' || props.moderation?.status === 'Rejected' ? (
                <ModerationPill annotation={{ moderation: props.moderation }} mine />
              ) : (
                <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">Your teacher reviews this before the cloud sees it.</p>
              )}
            </>
          )}
        </div>
      ) : (
        highlight && (
          <div className="qm-flex qm-gap-2.5">
            <span aria-hidden className="qm-w-1 qm-shrink-0 qm-self-stretch qm-rounded-full" style={{ background: knownColour(highlight.color) }} />
            <div className="qm-flex qm-min-w-0 qm-flex-1 qm-flex-col qm-gap-1.5">
              {highlight.text?.trim() ? (
                <p className="qm-m-0 qm-max-h-[132px] qm-overflow-y-auto qm-whitespace-pre-wrap qm-break-words" data-note-text="">
                  {highlight.text}
                </p>
              ) : (
                <p className="qm-m-0 qm-italic qm-text-muted-foreground">No note</p>
              )}
              <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">
                {props.authorLabel} · {props.sharingLabel}
              </p>
              <ModerationPill annotation={{ moderation: props.moderation }} reviewer={props.reviewer} mine={ownNote} />
            </div>
          </div>
        )
      )}

      {props.reviewable && <TrainerDecision status={props.moderation?.status} decide={props.decide} />}

      <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-1 qm-border-t qm-pt-2">
        {!isNew && canEdit && (
          <Button type="button" size="sm" variant="ghost" onClick={props.onToggleEditing} className="qm-gap-1.5 qm-px-2">
            {mode === 'editing' ? <Check aria-hidden className="qm-h-4 qm-w-4" /> : <Pencil aria-hidden className="qm-h-4 qm-w-4" />}
            {mode === 'editing' ? 'Done editing' : 'Edit'}
          </Button>
        )}
        {!isNew && props.onToggleComments && (
          <span className="qm-relative qm-inline-flex">
            <ActionButton label={props.showComments ? 'Hide comments' : `Comments (${props.commentCount})`} onClick={props.onToggleComments}>
              <MessageSquare aria-hidden className="qm-h-4 qm-w-4" />
            </ActionButton>
            {props.commentCount > 0 && (
              <span
                aria-hidden
                className="qm-pointer-events-none qm-absolute -qm-right-0.5 -qm-top-0.5 qm-min-w-[16px] qm-rounded-full qm-bg-[hsl(var(--notes-accent))] qm-px-1 qm-text-center qm-text-[10px] qm-font-semibold qm-leading-4 qm-text-white"
              >
                {props.commentCount}
              </span>
            )}
          </span>
        )}
        {isNew && (
          <ActionButton label="Bookmark this page" onClick={props.onBookmark}>
            <BookmarkPlus aria-hidden className="qm-h-4 qm-w-4" />
          </ActionButton>
        )}
        {isNew && (
          <ActionButton label={props.defineEnabled ? 'Define' : 'Define (select a short phrase)'} disabled={!props.defineEnabled} onClick={props.onDefine}>
            <BookOpenText aria-hidden className="qm-h-4 qm-w-4" />
          </ActionButton>
        )}
        <ActionButton label="Copy text" onClick={props.onCopy}>
          <Copy aria-hidden className="qm-h-4 qm-w-4" />
        </ActionButton>
        {props.listen &&
          (props.listen.playing ? (
            <ActionButton label="Stop listening" onClick={props.listen.onStop}>
              <Square aria-hidden className="qm-h-4 qm-w-4" />
            </ActionButton>
          ) : (
            <ActionButton label="Listen" disabled={!props.listen.onListen} onClick={() => props.listen?.onListen?.()}>
              <Volume2 aria-hidden className="qm-h-4 qm-w-4" />
            </ActionButton>
          ))}
        {props.onOpenReaderView && (
          <ActionButton label="Open in Immersive Reader" onClick={props.onOpenReaderView}>
            <ScrollText aria-hidden className="qm-h-4 qm-w-4" />
          </ActionButton>
        )}
        <span className="qm-flex-1" />
        {!isNew && props.canRemove && (
          <span className="qm-ml-auto qm-flex qm-items-center qm-gap-1.5">
            {props.confirmDelete && <span className="qm-text-xs qm-font-medium qm-text-destructive">{ownNote ? 'Delete?' : "Remove student's note?"}</span>}
            <ActionButton
              label={
                props.confirmDelete
                  ? ownNote
                    ? 'Yes, delete this highlight'
                    : "Yes, remove this student's note"
                  : ownNote
                    ? 'Delete'
                    : "Remove student's note"
              }
              danger={props.confirmDelete}
              onClick={props.onDelete}
            >
              <Trash2 aria-hidden className="qm-h-4 qm-w-4" />
            </ActionButton>
          </span>
        )}
      </div>
      {props.comments && <div className="qm-border-t qm-pt-2">{props.comments}</div>}
    </div>
  );
}
