import type { Annotation } from '@quillmere/data';
import { Button, Collapsible, CollapsibleContent, cn } from '@quillmere/ui';
import { Cloud, Eye, EyeOff, MessageSquare, Pencil, Trash2, User } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { authorLabel, type NamedUser } from '../highlights/cardLabels';
import { isAnnotationShared } from '../highlights/filterAnnoByOptions';
import { ModerationPill } from '../notes/ModerationPill';
import { IconOfAnnotation } from './annotationIcons';
import { ConfirmDialog } from './ConfirmDialog';
import { timeAgo } from './sheetNotes';

export interface AnnotationItemProps {
  annotation: Annotation;
  author: NamedUser | undefined;
  userId: string | undefined;
  selected: boolean;
  commentCount: number;
  /** The comments and their composer, shown below the card once opened. */
  comments: ReactNode;
  /** The user may review notes shared in the cloud: a waiting note is theirs to look at. */
  reviewer: boolean;
  now: Date;
  onClick(): void;
  /** No Edit without it. */
  onEdit?(): void;
  /** No Delete without it. */
  onDelete?(): void;
}

/** One annotation in the older sheet: who wrote it and when, where, what it says, who sees it, and its comments. */
export function AnnotationItem({ annotation, author, userId, selected, commentCount, comments, reviewer, now, onClick, onEdit, onDelete }: AnnotationItemProps) {
  const [open, setOpen] = useState(false);
  const [asking, setAsking] = useState(false);
  const mine = !!userId && annotation.author === userId;
  const name = [author?.firstName, author?.lastName].filter(Boolean).join(' ') || authorLabel(annotation.author, userId, author ? [author] : []);
  const users = annotation.visibleToUsers?.length ?? 0;
  const clouds = annotation.visibleInClouds?.length ?? 0;
  const page = annotation.location?.pageNumber;
  const note = typeof annotation.text === 'string' ? annotation.text : '';
  const isShared = isAnnotationShared(annotation);

  return (
    <article
      data-annotation-id={annotation.id}
      aria-label={`Annotation by ${name}`}
      className={cn('qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-bg-card qm-p-3 qm-text-sm qm-shadow-sm', selected && 'qm-border-primary qm-ring-1 qm-ring-primary')}
    >
      <button type="button" onClick={onClick} className="qm-flex qm-w-full qm-min-w-0 qm-flex-col qm-gap-1.5 qm-border-0 qm-bg-transparent qm-p-0 qm-text-left">
        <span className="qm-flex qm-w-full qm-items-center qm-gap-2">
          <IconOfAnnotation type={annotation.type} className="qm-size-4 qm-shrink-0 qm-text-muted-foreground" />
          {annotation.color ? <span aria-hidden data-swatch="" className="qm-size-3 qm-shrink-0 qm-rounded-sm qm-ring-1 qm-ring-black/10" style={{ background: annotation.color }} /> : null}
          <span className="qm-min-w-0 qm-flex-1 qm-truncate qm-font-semibold">{name}</span>
          <span className="qm-shrink-0 qm-text-xs qm-text-muted-foreground">{timeAgo(annotation.updated, now)}</span>
        </span>
        {page !== undefined ? <span className="qm-text-xs qm-text-muted-foreground">{`Page: ${page}`}</span> : null}
        {annotation.selectedText ? <span className="qm-truncate qm-italic qm-text-muted-foreground">“{annotation.selectedText}”</span> : null}
        {note ? <span className="qm-whitespace-pre-wrap qm-break-words">{note}</span> : null}
      </button>
      <ModerationPill annotation={annotation} reviewer={reviewer && !mine} mine={mine} />
      <div className="qm-flex qm-items-center qm-gap-2 qm-text-xs qm-text-muted-foreground">
        <span title={isShared ? 'Shared' : 'Private'} className="qm-inline-flex qm-items-center">
          {isShared ? <Eye aria-label="Shared" className="qm-size-4" /> : <EyeOff aria-label="Private" className="qm-size-4" />}
        </span>
        {users > 0 ? (
          <span className="qm-inline-flex qm-items-center qm-gap-0.5" title={`Shared with ${users} ${users === 1 ? 'person' : 'people'}`}>
            <User aria-hidden className="qm-size-3.5" />
            {users}
          </span>
        ) : null}
        {clouds > 0 ? (
          <span className="qm-inline-flex qm-items-center qm-gap-0.5" title={`Shared in ${clouds} ${clouds === 1 ? 'cloud' : 'clouds'}`}>
            <Cloud aria-hidden className="qm-size-3.5" />
            {clouds}
          </span>
        ) : null}
        <span className="qm-flex-1" />
        <Button
          type="button"
          size="sm"
          variant="ghost"
          className="qm-h-8 qm-gap-1 qm-px-2"
          aria-expanded={open}
          aria-label={`Comments (${commentCount})`}
          onClick={() => setOpen((was) => !was)}
        >
          <MessageSquare aria-hidden className="qm-size-4" />
          <span className="qm-tabular-nums">{commentCount}</span>
        </Button>
        {onEdit ? (
          <Button type="button" size="icon" variant="ghost" className="qm-size-8" aria-label="Edit annotation" title="Edit annotation" onClick={onEdit}>
            <Pencil aria-hidden className="qm-size-4" />
          </Button>
        ) : null}
        {onDelete ? (
          <Button type="button" size="icon" variant="ghost" className="qm-size-8" aria-label="Delete annotation" title="Delete annotation" onClick={() => setAsking(true)}>
            <Trash2 aria-hidden className="qm-size-4" />
          </Button>
        ) : null}
      </div>
      <Collapsible open={open}>
        <CollapsibleContent className="qm-overflow-hidden qm-border-t qm-pt-2 qm-duration-[250ms] data-[state=closed]:qm-animate-out data-[state=open]:qm-animate-in data-[state=closed]:qm-fade-out-0 data-[state=open]:qm-fade-in-0">
          {open ? comments : null}
        </CollapsibleContent>
      </Collapsible>
      {onDelete ? (
        <ConfirmDialog
          open={asking}
          title="Delete Annotation"
          message="Are you sure you want to delete this annotation?"
          confirmText="Delete"
          destructive
          onConfirm={() => {
            setAsking(false);
            onDelete();
          }}
          onCancel={() => setAsking(false)}
        />
      ) : null}
    </article>
  );
}

