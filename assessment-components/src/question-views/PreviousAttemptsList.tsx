import { Button } from '@quillmere/ui';
import { format } from 'date-fns';
import { useState } from 'react';
import { formatMarks, readTime, type QuillmereAttempt } from '../model';
import { HtmlView } from '../html/HtmlView';
import { AnsweredValueView } from '../grading/AnsweredValueView';
import type { ElementInstance } from '../elements/types';
import { answerDocs } from './QuestionReviewView';

const when = (attempt: QuillmereAttempt) => {
  const time = readTime(attempt.submittedAt ?? attempt.created);
  return time > 0 ? format(new Date(time), 'yyyy-MM-dd HH:mm') : '';
};

/** The student's earlier answers to one question, for the marker. */
export function PreviousAttemptsList({ element, attempts }: { element: ElementInstance; attempts: readonly QuillmereAttempt[] }) {
  const [expanded, setExpanded] = useState(false);
  if (attempts.length === 0) return null;
  const count = attempts.length;
  // Collapsed, the one attempt shown is the first given and carries the count as its number.
  const shown = expanded ? attempts.map((attempt, index) => ({ attempt, number: index + 1 })) : [{ attempt: attempts[0], number: count }];
  return (
    <section className="qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-bg-muted/30 qm-p-3" aria-label="Previous attempts">
      <div className="qm-flex qm-items-center qm-justify-between">
        <h4 className="qm-m-0 qm-text-sm qm-font-semibold">Previous Attempts ({count})</h4>
        {count > 1 && (
          <Button variant="ghost" size="sm" onClick={() => setExpanded((value) => !value)}>
            {expanded ? 'Show Less' : `Show All (${count})`}
          </Button>
        )}
      </div>
      {shown.map(({ attempt, number }) => {
        const answer = attempt.answers?.find((entry) => entry.contentId === element.id);
        const marked = typeof answer?.marks === 'number';
        return (
          <article key={attempt.id} className="qm-flex qm-flex-col qm-gap-1 qm-rounded-md qm-border qm-bg-background qm-p-3 qm-text-sm">
            <p className="qm-m-0 qm-flex qm-flex-wrap qm-gap-x-3 qm-font-medium">
              <span>Attempt {number}</span>
              <span className="qm-text-muted-foreground">{when(attempt)}</span>
              {marked && (
                <span>
                  {formatMarks(answer!.marks!)}/{formatMarks(element.maxMarks ?? 1)} marks
                </span>
              )}
            </p>
            <p className="qm-m-0 qm-text-xs qm-font-semibold qm-text-muted-foreground">Student Answer</p>
            {answer ? (
              <AnsweredValueView element={element} value={answer.answer} uploadDocs={answerDocs(answer, attempt.uploadDocs)} annotations={answer.annotations} />
            ) : (
              <span className="qm-italic qm-text-muted-foreground">No answer found</span>
            )}
            {answer?.notes && (
              <>
                <p className="qm-m-0 qm-text-xs qm-font-semibold qm-text-muted-foreground">Notes</p>
                <HtmlView html={answer.notes} />
              </>
            )}
          </article>
        );
      })}
    </section>
  );
}
