import { Badge, cn } from '@quillmere/ui';
import { CheckCircle2, ChevronDown } from 'lucide-react';
import { createContext, useContext, useId, useState, type ReactNode } from 'react';
import { formatMarks, gradingWords, type GradingCriterion } from '../model';
import { HtmlView } from '../html/HtmlView';
import type { ElementInstance } from '../elements/types';

/** Set by a section around its children: a question inside a group's list shows no header of its own. */
export const InGroupContext = createContext(false);

export const useInGroup = () => useContext(InGroupContext);

const attrs = (element: ElementInstance) => (element.extraAttributes ?? {}) as Record<string, unknown>;

/** The label of a question: its HTML label, else the older plain one. */
export function labelHtmlOf(element: ElementInstance): string {
  const html = attrs(element).labelHtml;
  if (typeof html === 'string' && html.replace(/<[^>]*>/g, '').trim() !== '') return html;
  const plain = attrs(element).label;
  return typeof plain === 'string' ? plain.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`) : '';
}

export const criteriaOf = (element: ElementInstance): GradingCriterion[] =>
  Array.isArray(attrs(element).criteria) ? (attrs(element).criteria as GradingCriterion[]) : [];

/** "3b" shows "B"; "3" shows "3". */
export function badgeTextOf(questionNumber: string): string {
  const letter = /([a-z])$/i.exec(questionNumber);
  return letter ? letter[1].toUpperCase() : questionNumber;
}

export interface QuestionFrameProps {
  element: ElementInstance;
  questionNumber: string | null;
  isInvalid?: boolean;
  /** A locked answer carried over from an earlier attempt. */
  isAutofilled?: boolean;
  /** The marking criteria under the label; on unless told. */
  showCriteria?: boolean;
  /** Headers of marking views carry the trainer's notes. */
  trainerNotes?: boolean;
  children: ReactNode;
  className?: string;
}

/** The frame every view of a question sits in: the header, the label, the criteria, the content and the helper text. */
export function QuestionFrame({ element, questionNumber, isInvalid = false, isAutofilled = false, showCriteria = true, trainerNotes = false, children, className }: QuestionFrameProps) {
  const inGroup = useInGroup();
  const withHeader = !inGroup && questionNumber !== null && questionNumber !== '';
  const [open, setOpen] = useState(!(withHeader && isAutofilled));
  const bodyId = useId();
  const settings = attrs(element);
  const label = labelHtmlOf(element);
  const criteria = criteriaOf(element);
  const helper = typeof settings.helperText === 'string' ? settings.helperText : '';
  const notes = typeof settings.trainerNotes === 'string' ? settings.trainerNotes : '';

  return (
    <section
      data-question-id={element.id}
      data-invalid={isInvalid || undefined}
      aria-label={withHeader ? `Question ${questionNumber}` : undefined}
      className={cn(
        'qm-question qm-flex qm-flex-col qm-gap-3 qm-transition-shadow',
        withHeader && 'qm-rounded-xl qm-border qm-bg-card qm-p-5 qm-shadow-sm',
        isInvalid && withHeader && 'qm-border-destructive/60',
        className,
      )}
    >
      {withHeader && (
        <header className="qm-flex qm-items-center qm-gap-3">
          <span
            aria-hidden
            className="qm-flex qm-h-8 qm-w-8 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full qm-bg-primary qm-text-sm qm-font-semibold qm-text-primary-foreground"
          >
            {badgeTextOf(questionNumber!)}
          </span>
          <h3 className="qm-m-0 qm-text-base qm-font-semibold">Question {questionNumber}</h3>
          {gradingWords.showQuestionGradingSummary && (
            <span className="qm-text-xs qm-text-muted-foreground">
              {formatMarks(element.passMark ?? 1)} of {formatMarks(element.maxMarks ?? 1)} {gradingWords.forOutcome} · Weighting {formatMarks(element.gradeContribution ?? 1)}
            </span>
          )}
          {isAutofilled && (
            <span className="qm-ml-auto qm-flex qm-items-center qm-gap-2">
              <CheckCircle2 className="qm-h-5 qm-w-5 qm-text-emerald-600" aria-label="Carried over" />
              <button
                type="button"
                aria-expanded={open}
                aria-controls={bodyId}
                aria-label={open ? 'Hide answer' : 'Show answer'}
                onClick={() => setOpen((value) => !value)}
                className="qm-flex qm-h-8 qm-w-8 qm-items-center qm-justify-center qm-rounded-md hover:qm-bg-accent"
              >
                <ChevronDown className={cn('qm-h-4 qm-w-4 qm-transition-transform', open && 'qm-rotate-180')} />
              </button>
            </span>
          )}
        </header>
      )}
      {open && (
        <div id={bodyId} className="qm-flex qm-flex-col qm-gap-3">
          {(label || settings.required === true || isAutofilled) && (
            <div data-question-label="" className={cn('qm-font-medium', isInvalid && 'qm-text-destructive')}>
              {label && <HtmlView html={label} inline />}
              {settings.required === true && (
                <span className="qm-ml-1 qm-font-semibold qm-text-destructive" aria-label="required">
                  *
                </span>
              )}
              {isAutofilled && (
                <Badge variant="secondary" className="qm-ml-2 qm-align-middle">
                  Auto-filled
                </Badge>
              )}
            </div>
          )}
          {showCriteria && criteria.length > 0 && (
            <div className="qm-rounded-md qm-bg-muted/60 qm-p-3 qm-text-sm">
              <p className="qm-m-0 qm-font-semibold">Marking Criteria:</p>
              <ul className="qm-m-0 qm-mt-1 qm-list-disc qm-pl-5">
                {criteria.map((criterion) => (
                  <li key={criterion.id}>
                    {criterion.criteria}
                    {criterion.marks !== 1 && ` (${formatMarks(criterion.marks)})`}
                  </li>
                ))}
              </ul>
            </div>
          )}
          {trainerNotes && notes && (
            <div className="qm-rounded-md qm-border qm-border-amber-300 qm-bg-amber-50 qm-p-3 qm-text-sm">
              <p className="qm-m-0 qm-font-semibold">Additional Trainer Notes</p>
              <HtmlView html={notes} />
            </div>
          )}
          {children}
          {helper && <p className={cn('qm-m-0 qm-text-sm qm-text-muted-foreground', isInvalid && 'qm-text-destructive')}>{helper}</p>}
        </div>
      )}
    </section>
  );
}
