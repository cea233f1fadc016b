import { Button } from '@quillmere/ui';
import { useId } from 'react';
import type { PracticeQuestionText } from './practiceReview';

export interface PracticeQuestionProps {
  text: PracticeQuestionText;
  /** A delete is under way: the buttons wait. */
  busy: boolean;
  /** The last delete left notes behind (offline, or refused). */
  failed: boolean;
  onKeep(): void;
  onDelete(): void;
}

/**
 * The question after a tour that made practice notes: keep them or delete them. It stands in the
 * bottom corner without blocking the book, and waits for an answer.
 */
export function PracticeQuestion({ text, busy, failed, onKeep, onDelete }: PracticeQuestionProps) {
  const titleId = useId();
  const bodyId = useId();
  return (
    <div
      role="dialog"
      aria-modal="false"
      aria-labelledby={titleId}
      aria-describedby={bodyId}
      data-practice-question=""
      data-hide-tour-help=""
      className="qm-fixed qm-bottom-16 qm-right-4 qm-z-[70] qm-flex qm-w-[340px] qm-max-w-[calc(100vw-32px)] qm-flex-col qm-gap-3 qm-rounded-xl qm-border qm-bg-popover qm-p-4 qm-text-sm qm-text-popover-foreground qm-shadow-xl"
    >
      <h2 id={titleId} className="qm-m-0 qm-text-base qm-font-semibold qm-leading-snug">
        {text.title}
      </h2>
      <p id={bodyId} className="qm-m-0 qm-leading-relaxed qm-text-muted-foreground">
        {text.body}
      </p>
      {failed && (
        <p role="alert" className="qm-m-0 qm-text-xs qm-text-destructive">
          {text.notDeleted}
        </p>
      )}
      <div className="qm-flex qm-justify-end qm-gap-2">
        <Button type="button" variant="outline" size="sm" disabled={busy} onClick={onKeep}>
          {text.keep}
        </Button>
        <Button type="button" variant="destructive" size="sm" disabled={busy} onClick={onDelete}>
          {text.remove}
        </Button>
      </div>
    </div>
  );
}
