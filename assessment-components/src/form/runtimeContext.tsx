import { Collapsible, CollapsibleContent, CollapsibleTrigger, cn } from '@quillmere/ui';
import { ChevronDown } from 'lucide-react';
import { Component, createContext, memo, useContext, useEffect, useRef, useState, type ComponentType, type ReactNode } from 'react';
import { useFormState, type Control, type FieldValues, type UseFormReturn } from 'react-hook-form';
import type { AttemptAnswer, QuillmereAttempt, UploadDoc } from '../model';
import { HtmlView } from '../html/HtmlView';
import { AnsweredValueView } from '../grading/AnsweredValueView';
import { judgementOf } from '../grading/judgement';
import { definitionOf } from '../elements/registry';
import type { ElementInstance, SubmitValue } from '../elements/types';
import { QuestionFrame } from '../question-views/QuestionFrame';
import { answerDocs } from '../question-views/QuestionReviewView';

/** What the questions of one form share: the form, its filled state and how a child is shown. */
export interface FormRuntime {
  control: Control<FieldValues>;
  formMethods: Pick<UseFormReturn<FieldValues>, 'setError' | 'getValues' | 'clearErrors'>;
  submitValue: SubmitValue;
  numbers: ReadonlyMap<string, string>;
  /** Starting values and saved answers as they were laid into the form (changed only by a restore). */
  defaults: Readonly<Record<string, unknown>>;
  locked: ReadonlySet<string>;
  /** Bumped by a restore, so that every input starts again from its new default. */
  generation: number;
  /** The attempt as it was when the form was filled. */
  attempt: QuillmereAttempt | undefined;
  bestAttempt: QuillmereAttempt | undefined;
  bestAnswers: ReadonlyMap<string, AttemptAnswer>;
  savedAnswers: ReadonlyMap<string, AttemptAnswer>;
  handleFileUpload?: (file: File) => Promise<UploadDoc>;
  /** Set after the first try to hand in: validation messages show from then on. */
  submitAttempted: boolean;
}

export const FormRuntimeContext = createContext<FormRuntime | undefined>(undefined);

export function useFormRuntime(): FormRuntime {
  const runtime = useContext(FormRuntimeContext);
  if (!runtime) throw new Error('A question of the form was shown outside its form');
  return runtime;
}

/** A question that fails to render shows a notice instead of taking the whole form down. */
export class QuestionErrorBoundary extends Component<{ elementId: string; children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  override componentDidCatch(error: unknown) {
    console.error(`[assessment] question ${this.props.elementId} could not be shown:`, error);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div role="alert" data-question-id={this.props.elementId} className="qm-rounded-lg qm-border qm-border-destructive/40 qm-bg-destructive/5 qm-p-4 qm-text-sm">
        This question could not be shown. Your saved answer to it is kept.
      </div>
    );
  }
}

/** The student's answer in their best earlier attempt, when it was not yet satisfactory. */
function PreviousAnswer({ element, answer, attempt }: { element: ElementInstance; answer: AttemptAnswer; attempt: QuillmereAttempt | undefined }) {
  const [open, setOpen] = useState(false);
  return (
    <Collapsible open={open} onOpenChange={setOpen} className="qm-rounded-lg qm-border qm-border-amber-200 qm-bg-amber-50/60">
      <CollapsibleTrigger className="qm-flex qm-w-full qm-items-center qm-justify-between qm-px-3 qm-py-2 qm-text-sm qm-font-semibold">
        Previous Answer
        <ChevronDown className={cn('qm-h-4 qm-w-4 qm-transition-transform', open && 'qm-rotate-180')} aria-hidden />
      </CollapsibleTrigger>
      <CollapsibleContent className="data-[state=closed]:qm-hidden qm-flex qm-flex-col qm-gap-2 qm-px-3 qm-pb-3 qm-text-sm">
        <AnsweredValueView element={element} value={answer.answer} uploadDocs={answerDocs(answer, attempt?.uploadDocs)} annotations={answer.annotations} />
        {answer.notes && (
          <div>
            <p className="qm-m-0 qm-font-semibold">Notes:</p>
            <HtmlView html={answer.notes} />
          </div>
        )}
      </CollapsibleContent>
    </Collapsible>
  );
}

/** A question of a type this version of the app does not know: shown as such, its answer left as stored. */
function UnknownQuestion({ element, questionNumber }: { element: ElementInstance; questionNumber: string | null }) {
  return (
    <QuestionFrame element={element} questionNumber={questionNumber}>
      <p className="qm-m-0 qm-rounded-md qm-bg-muted qm-p-3 qm-text-sm qm-text-muted-foreground">This kind of question cannot be answered in this version of the app yet.</p>
    </QuestionFrame>
  );
}

/** Whether the element's value failed the hand-in check; subscribes to that element only. */
function useIsInvalid(control: Control<FieldValues>, name: string, active: boolean): boolean {
  const { errors } = useFormState({ control, name, disabled: !active });
  return active && errors[name] !== undefined;
}

/** One element of the form: its input, or its read-only view when the answer is carried over, with its earlier answer. */
export const QuestionSlot = memo(function QuestionSlot({ element, nested = false }: { element: ElementInstance; nested?: boolean }) {
  const runtime = useFormRuntime();
  const definition = definitionOf(element.type);
  const number = runtime.numbers.get(element.id) ?? null;
  const invalid = useIsInvalid(runtime.control, element.id, runtime.submitAttempted);
  if (!definition) return <UnknownQuestion element={element} questionNumber={number} />;
  if (definition.isDisplay) {
    const Display = definition.formComponent as unknown as ComponentType<{ elementInstance: ElementInstance }>;
    return (
      <QuestionErrorBoundary elementId={element.id}>
        <Display elementInstance={element} />
      </QuestionErrorBoundary>
    );
  }
  const saved = runtime.savedAnswers.get(element.id);
  const locked = runtime.locked.has(element.id);
  const best = runtime.bestAnswers.get(element.id);
  const showPrevious = best !== undefined && element.type !== 'FieldGroup' && judgementOf(best.marks, element) === 'notYetSatisfactory';
  let body: ReactNode;
  if (locked && definition.reviewComponent) {
    const Review = definition.reviewComponent;
    body = <Review elementInstance={element} questionNumber={number} studentAnswer={saved} isAutofilled uploadDocs={runtime.attempt?.uploadDocs} />;
  } else {
    const Input = definition.formComponent;
    body = (
      <Input
        key={runtime.generation}
        elementInstance={element}
        questionNumber={number}
        defaultValue={runtime.defaults[element.id]}
        submitValue={runtime.submitValue}
        isInvalid={invalid}
        isFormInitialized
        isAutofilled={locked}
        currentAttempt={runtime.attempt}
        bestAttempt={runtime.bestAttempt}
        handleFileUpload={runtime.handleFileUpload}
        uploadDocs={answerDocs(saved, runtime.attempt?.uploadDocs)}
        formMethods={runtime.formMethods}
        isNestedFieldGroup={nested && element.type === 'FieldGroup'}
      />
    );
  }
  return (
    <QuestionErrorBoundary elementId={element.id}>
      <div className="qm-flex qm-flex-col qm-gap-2" data-form-element={element.type}>
        {body}
        {showPrevious && <PreviousAnswer element={element} answer={best} attempt={runtime.bestAttempt} />}
      </div>
    </QuestionErrorBoundary>
  );
});

/** Mounts its children once they come near the view, keeping their room until then. */
export function MountWhenNear({ children, reserve = 400, margin = 100, questionId }: { children: ReactNode; reserve?: number; margin?: number; questionId?: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    if (near || !ref.current) return;
    const observer = new IntersectionObserver((entries) => entries.some((entry) => entry.isIntersecting) && setNear(true), { rootMargin: `${margin}px` });
    observer.observe(ref.current);
    return () => observer.disconnect();
  }, [near, margin]);
  return (
    <div
      ref={ref}
      style={near ? undefined : { minHeight: reserve }}
      data-question-placeholder={near ? undefined : questionId}
      className={near ? undefined : 'qm-animate-pulse qm-rounded-lg qm-bg-muted/50'}
    >
      {near && children}
    </div>
  );
}
