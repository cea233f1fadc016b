import { cn } from '@quillmere/ui';

export interface ModeratedNote {
  moderation?: { status?: string; note?: string } | null;
}

/**
 * Where a note shared with the cloud stands in review: nothing once approved (or never reviewed),
 * waiting, or sent back with the teacher's feedback and, for its author, what to do next.
 */
export function ModerationPill({ annotation, reviewer = false, mine = false }: { annotation: ModeratedNote; reviewer?: boolean; mine?: boolean }) {
  const status = annotation.moderation?.status;
  if (status === 'Pending') {
    return (
      <span
        className={cn(
          'qm-inline-flex qm-w-fit qm-items-center qm-rounded-full qm-px-2 qm-py-0.5 qm-text-xs qm-font-medium',
          reviewer ? 'qm-bg-amber-100 qm-text-amber-900' : 'qm-bg-muted qm-text-muted-foreground',
        )}
        data-moderation="Pending"
      >
        {reviewer ? 'Waiting for your review' : 'Waiting for teacher'}
      </span>
    );
  }
  if (status !== 'Rejected') return null;
  const feedback = annotation.moderation?.note?.trim();
  return (
    <div className="qm-flex qm-flex-col qm-gap-1" data-moderation="Rejected">
      <span className="qm-inline-flex qm-w-fit qm-items-center qm-rounded-full qm-bg-red-100 qm-px-2 qm-py-0.5 qm-text-xs qm-font-medium qm-text-red-900">
        Sent back by teacher
      </span>
      {feedback && <p className="qm-m-0 qm-whitespace-pre-wrap qm-text-sm qm-italic">{feedback}</p>}
      {mine && (
        <p className="qm-m-0 qm-text-xs qm-text-muted-foreground">
          This note has not been shared. Update it and send it for approval again, or make it private.
        </p>
      )}
    </div>
  );
}
