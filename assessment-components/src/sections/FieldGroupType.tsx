import { Button, cn } from '@quillmere/ui';
import { CheckCircle2 } from 'lucide-react';
import { useState, type ComponentType, type ReactNode } from 'react';
import { useFormState, useWatch } from 'react-hook-form';
import { z } from 'zod';
import { formatMarks, isDisplayType, practicalFieldsOf, type AttemptAnswer } from '../model';
import { HtmlView } from '../html/HtmlView';
import { shareOf } from '../grading/judgement';
import { definitionOf, registerFormElement } from '../elements/registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition, GradingComponentProps, ReviewComponentProps } from '../elements/types';
import { MountWhenNear, QuestionSlot, useFormRuntime } from '../form/runtimeContext';
import { isSectionLocked } from '../runtime/formAnswers';
import { InGroupContext, QuestionFrame } from '../question-views/QuestionFrame';
import { chosenUnitIds, sectionRequirement, unselectedQuestionIds, type SectionRequirement } from './sectionRules';

const childrenOf = (section: ElementInstance) => (section.content ?? []) as ElementInstance[];

/** The progress bar of a choice: one segment per unit of worth when that is a whole number up to 20, else one bar. */
function ChoiceBar({ chosen, required, total }: { chosen: number; required: number; total: number }) {
  const segmented = Number.isInteger(total) && total > 0 && total <= 20;
  if (segmented) {
    return (
      <div className="qm-flex qm-gap-1" aria-hidden>
        {Array.from({ length: total }, (_, index) => (
          <span key={index} className={cn('qm-h-2 qm-flex-1 qm-rounded-full', index < chosen ? 'qm-bg-primary' : 'qm-bg-primary/15', index === Math.ceil(required) - 1 && 'qm-mr-2')} />
        ))}
      </div>
    );
  }
  const share = (value: number) => `${Math.min(100, shareOf(value, total) * 100)}%`;
  return (
    <div className="qm-relative qm-h-2 qm-rounded-full qm-bg-primary/15" aria-hidden>
      <span className="qm-absolute qm-inset-y-0 qm-left-0 qm-rounded-full qm-bg-primary" style={{ width: share(chosen) }} />
      <span className="qm-absolute -qm-inset-y-1 qm-w-0.5 qm-bg-foreground" style={{ left: share(required) }} />
    </div>
  );
}

function RequirementNotice({ requirement, chosenWorth }: { requirement: SectionRequirement; chosenWorth: number }) {
  const total = requirement.units.reduce((sum, unit) => sum + unit.worth, 0);
  if (!requirement.selectionMode) {
    return (
      <p className="qm-m-0 qm-rounded-md qm-bg-sky-50 qm-p-3 qm-text-sm qm-text-sky-900">
        You don't need to answer every question in this section. Attempt at least {formatMarks(requirement.requiredMarks)} of these {formatMarks(requirement.availableMarks)} questions.
      </p>
    );
  }
  const enough = chosenWorth >= requirement.selectionRequiredMarks - 1e-9;
  return (
    <div className="qm-flex qm-flex-col qm-gap-2 qm-rounded-md qm-bg-sky-50 qm-p-3 qm-text-sm qm-text-sky-900">
      <p className="qm-m-0 qm-font-semibold">
        Choose {formatMarks(requirement.selectionRequiredMarks)} of the {formatMarks(total)} questions below
      </p>
      <p className="qm-m-0" aria-live="polite">
        {enough ? '✓ ' : ''}
        {formatMarks(chosenWorth)} of {formatMarks(requirement.selectionRequiredMarks)} questions selected
      </p>
      <ChoiceBar chosen={chosenWorth} required={requirement.selectionRequiredMarks} total={total} />
    </div>
  );
}

/** An unchosen question: faded, inert and cut short, with the choice to answer it. */
function UnchosenUnit({ children, full, onChoose }: { children: ReactNode; full: boolean; onChoose: () => void }) {
  const [expanded, setExpanded] = useState(false);
  return (
    <div className="qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-border-dashed qm-p-3" data-unit-state="unchosen">
      <div inert className={cn('qm-opacity-50', !expanded && 'qm-max-h-[300px] qm-overflow-hidden')}>
        {children}
      </div>
      <div className="qm-flex qm-flex-wrap qm-items-center qm-gap-2">
        <Button variant="ghost" size="sm" onClick={() => setExpanded((value) => !value)}>
          {expanded ? 'Show less' : 'Show full question'}
        </Button>
        {full ? (
          <span className="qm-text-sm qm-text-muted-foreground">Selection full — deselect another question to swap</span>
        ) : (
          <Button size="sm" onClick={onChoose}>
            Answer this question
          </Button>
        )}
      </div>
    </div>
  );
}

function SectionForm(props: FormComponentProps) {
  const { elementInstance: section, questionNumber, isNestedFieldGroup = false } = props;
  const runtime = useFormRuntime();
  const requirement = sectionRequirement(section);
  const selection = requirement?.selectionMode === true;
  const value = useWatch({ control: runtime.control, name: section.id, disabled: !selection });
  const { errors } = useFormState({ control: runtime.control, name: section.id, disabled: !requirement || !runtime.submitAttempted });
  const message = runtime.submitAttempted ? (errors[section.id]?.message as string | undefined) : undefined;
  const chosen = requirement && selection ? chosenUnitIds(requirement, value) : [];
  const chosenWorth = requirement ? requirement.units.filter((unit) => chosen.includes(unit.element.id)).reduce((sum, unit) => sum + unit.worth, 0) : 0;
  const full = requirement ? chosenWorth >= requirement.selectionRequiredMarks - 1e-9 : false;
  const setChoice = (next: string[]) => runtime.submitValue(section.id, next);

  return (
    <QuestionFrame element={section} questionNumber={isNestedFieldGroup ? null : questionNumber} isInvalid={message !== undefined} isAutofilled={isSectionLocked(section, runtime.locked)}>
      {requirement && <RequirementNotice requirement={requirement} chosenWorth={chosenWorth} />}
      <InGroupContext.Provider value>
        <div className="qm-flex qm-flex-col qm-gap-4">
          {childrenOf(section).map((child) => {
            const slot = <QuestionSlot element={child} nested />;
            const childNumber = runtime.numbers.get(child.id);
            const withNumber = childNumber && !isDisplayType(child.type) ? (
              <div className="qm-flex qm-gap-3">
                <span className="qm-mt-0.5 qm-flex qm-h-6 qm-w-9 qm-shrink-0 qm-items-center qm-justify-center qm-rounded-full qm-bg-muted qm-text-xs qm-font-semibold" aria-label={`Question ${childNumber}`}>
                  {childNumber}
                </span>
                <div className="qm-min-w-0 qm-flex-1">{slot}</div>
              </div>
            ) : (
              slot
            );
            if (!selection || isDisplayType(child.type)) return <div key={child.id}>{withNumber}</div>;
            if (chosen.includes(child.id)) {
              return (
                <div key={child.id} className="qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-border-primary/40 qm-p-3" data-unit-state="chosen">
                  <div className="qm-flex qm-items-center qm-justify-between qm-gap-2 qm-text-sm">
                    <span className="qm-flex qm-items-center qm-gap-1 qm-font-semibold qm-text-primary">
                      <CheckCircle2 className="qm-h-4 qm-w-4" aria-hidden /> ✓ Selected
                    </span>
                    <Button variant="ghost" size="sm" onClick={() => setChoice(chosen.filter((id) => id !== child.id))}>
                      Choose another question
                    </Button>
                  </div>
                  {withNumber}
                </div>
              );
            }
            return (
              <UnchosenUnit key={child.id} full={full} onChoose={() => setChoice([...chosen, child.id])}>
                {withNumber}
              </UnchosenUnit>
            );
          })}
        </div>
      </InGroupContext.Provider>
      {message && (
        <p role="alert" data-section-message={section.id} className="qm-m-0 qm-rounded-md qm-bg-destructive/10 qm-p-3 qm-text-sm qm-font-medium qm-text-destructive">
          {message}
        </p>
      )}
    </QuestionFrame>
  );
}

const answersById = (answers: readonly AttemptAnswer[] | undefined) => {
  const map = new Map<string, AttemptAnswer>();
  for (const answer of answers ?? []) if (!map.has(answer.contentId)) map.set(answer.contentId, answer);
  return map;
};

function Folded({ label, children }: { label: string; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="qm-flex qm-flex-col qm-gap-2 qm-rounded-lg qm-border qm-border-dashed qm-p-3 qm-text-sm" data-unit-state="unchosen">
      <div className="qm-flex qm-items-center qm-justify-between qm-gap-2">
        <span className="qm-text-muted-foreground">{label}</span>
        <Button variant="ghost" size="sm" onClick={() => setOpen((value) => !value)}>
          {open ? 'Hide' : 'Show'}
        </Button>
      </div>
      {open && children}
    </div>
  );
}

function SectionGrading(props: GradingComponentProps) {
  const { elementInstance: section, questionNumber, currentAttempt } = props;
  const answers = props.answers ?? currentAttempt?.answers ?? [];
  const byId = answersById(answers);
  const unselected = props.unselectedIds ?? unselectedQuestionIds([section], byId);
  return (
    <QuestionFrame element={section} questionNumber={questionNumber} trainerNotes>
      <InGroupContext.Provider value>
        <div className="qm-flex qm-flex-col qm-gap-4">
          {childrenOf(section).map((child) => {
            const definition = definitionOf(child.type);
            const Grading = definition?.gradingComponent ?? definition?.reviewComponent;
            if (!Grading) return null;
            const view = (
              <MountWhenNear reserve={isDisplayType(child.type) ? 0 : 400} questionId={child.id}>
                <Grading {...props} elementInstance={child} questionNumber={null} studentAnswer={byId.get(child.id)} answers={answers} unselectedIds={unselected} isInGroup />
              </MountWhenNear>
            );
            const skipped = unselected.has(child.id) || (child.type === 'FieldGroup' && practicalFieldsOf([child]).every((field) => unselected.has(field.id)) && practicalFieldsOf([child]).length > 0);
            return (
              <div key={child.id} data-grading-question={child.id}>
                {skipped ? <Folded label="Not selected by the student, so it isn't marked">{view}</Folded> : view}
              </div>
            );
          })}
        </div>
      </InGroupContext.Provider>
    </QuestionFrame>
  );
}

/** The section's grade: each marked question's share of its worth, weighted by its contribution; whole numbers. */
export function groupGrade(section: ElementInstance, answers: ReadonlyMap<string, AttemptAnswer>): { total: number; max: number; marked: boolean } {
  let total = 0;
  let max = 0;
  let marked = false;
  for (const field of practicalFieldsOf(section.content ?? []) as ElementInstance[]) {
    const marks = answers.get(field.id)?.marks;
    if (typeof marks !== 'number' || !Number.isFinite(marks)) continue;
    marked = true;
    const contribution = field.gradeContribution ?? 1;
    total += shareOf(marks, field.maxMarks ?? 1) * contribution;
    max += contribution;
  }
  return { total, max, marked };
}

function SectionReview(props: ReviewComponentProps) {
  const { elementInstance: section, questionNumber, isMarkingComplete = false } = props;
  const byId = answersById(props.answers);
  const unselected = unselectedQuestionIds([section], byId);
  const grade = groupGrade(section, byId);
  const notes = props.studentAnswer?.notes ?? '';
  return (
    <QuestionFrame element={section} questionNumber={questionNumber} showCriteria={!isMarkingComplete}>
      <InGroupContext.Provider value>
        <div className="qm-flex qm-flex-col qm-gap-4">
          {childrenOf(section).map((child) => {
            const definition = definitionOf(child.type);
            const Review = (definition?.reviewComponent ?? (definition?.isDisplay ? definition.formComponent : undefined)) as ComponentType<ReviewComponentProps> | undefined;
            if (!Review) return null;
            const view = <Review {...props} elementInstance={child} questionNumber={null} studentAnswer={byId.get(child.id)} />;
            return <div key={child.id}>{unselected.has(child.id) ? <Folded label="Not selected, so it isn't marked">{view}</Folded> : view}</div>;
          })}
        </div>
      </InGroupContext.Provider>
      {isMarkingComplete && (
        <div className="qm-flex qm-flex-col qm-gap-1 qm-text-sm">
          {grade.marked && (
            <p className="qm-m-0 qm-font-semibold">
              Group Grade: {Math.round(grade.total)} / {Math.round(grade.max)} marks
              {grade.total >= (section.passMark ?? 0) - 1e-9 ? ' ✓ Correct' : ' ✗ Incorrect'}
            </p>
          )}
          {notes && (
            <div>
              <p className="qm-m-0 qm-font-semibold">Feedback:</p>
              <HtmlView html={notes} />
            </div>
          )}
          {!grade.marked && !notes && <p className="qm-m-0 qm-italic qm-text-muted-foreground">This group has not been graded yet.</p>}
        </div>
      )}
    </QuestionFrame>
  );
}

export const fieldGroupDefinition: FormElementDefinition = {
  type: 'FieldGroup',
  construct: (id, attributes = {}) =>
    ({
      id,
      type: 'FieldGroup',
      extraAttributes: { labelHtml: '<p><br></p>', helperText: '', required: false, manualPassMark: false, requireUpToPassMarkOnly: false, limitToSelectedQuestions: false, ...attributes },
      passMark: 0,
      maxMarks: 0,
      gradeContribution: 0,
      content: [],
    }) as ElementInstance,
  designerBtnElement: { label: 'Section' },
  formComponent: SectionForm,
  reviewComponent: SectionReview,
  gradingComponent: SectionGrading,
  validate: (element, value) => element.extraAttributes?.required !== true || (value !== undefined && value !== null),
  baseSchema: () => z.unknown(),
};

registerFormElement(fieldGroupDefinition);
