import { Checkbox, Label, RadioGroup, RadioGroupItem, cn } from '@quillmere/ui';
import { ArrowRight } from 'lucide-react';
import { useCallback, useEffect, useId, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { z } from 'zod';
import { HtmlView } from '../../html/HtmlView';
import { hasTextContent, normalizeHtml } from '../../html/helpers';
import { BlankEditor, SharedToolbar } from '../../rich-text/editors';
import { SharedEditorProvider } from '../../rich-text/SharedEditorContext';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView } from '../../question-views/QuestionReviewView';
import { AnswerGuide } from '../inputs/AnswerGuide';
import { REQUIRED } from '../inputs/textTypes';
import { constructQuestion, isRequired, settingsOf, stringSetting, useInputValue } from '../inputRule';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { findBlanks, readBlankAnswer, withBlank, type BlankEntry } from './blankText';
import { ChoiceSelect, Picture, useShuffledOnce } from './pieces';
import { choiceWordPieces, blankWordPieces, matchWordPieces } from './wordExport';

const shared = { reviewComponent: QuestionReviewView, gradingComponent: QuestionGradingView, trainerGuideComponent: AnswerGuide };
// These inputs hand every change on; the form's submit check decides what counts.
const handOn = () => true;
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value);
const answerLabel = (questionNumber: string | null) => `Answer to question ${questionNumber ?? ''}`.trim();

// ---- Choice ----

export const choiceOptionsOf = (element: ElementInstance) =>
  (Array.isArray(settingsOf(element).options) ? (settingsOf(element).options as unknown[]) : []).filter((option): option is string => typeof option === 'string' && option !== '');

export const validateChoice = (element: ElementInstance, value: unknown) => {
  if (!isRequired(element)) return true;
  return settingsOf(element).isMultiple === true ? Array.isArray(value) && value.length > 0 : typeof value === 'string' && value !== '';
};

/** Ticking appends the option; unticking takes it out, so the list keeps the order of ticking. */
export const toggledChoice = (chosen: readonly string[], option: string, ticked: boolean) => (ticked ? [...chosen.filter((held) => held !== option), option] : chosen.filter((held) => held !== option));

function ChoiceInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<unknown>(props, handOn);
  const multiple = settingsOf(element).isMultiple === true;
  const options = useShuffledOnce(choiceOptionsOf(element), settingsOf(element).isShuffled !== false);
  const id = useId();
  const chosen = Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      {multiple ? (
        <div role="group" aria-label={answerLabel(questionNumber)} className="qm-flex qm-flex-col qm-gap-2.5">
          {options.map((option, index) => (
            <div key={option} className="qm-flex qm-items-center qm-gap-2.5">
              <Checkbox
                id={`${id}-${index}`}
                checked={chosen.includes(option)}
                disabled={isAutofilled}
                onCheckedChange={(ticked) => change(toggledChoice(chosen, option, ticked === true))}
                className={cn(invalid && 'qm-border-destructive')}
              />
              <Label htmlFor={`${id}-${index}`} className="qm-cursor-pointer qm-font-normal">
                {option}
              </Label>
            </div>
          ))}
        </div>
      ) : (
        <RadioGroup aria-label={answerLabel(questionNumber)} value={typeof value === 'string' ? value : ''} onValueChange={(picked) => change(picked)} disabled={isAutofilled} className="qm-flex qm-flex-col qm-gap-2.5">
          {options.map((option, index) => (
            <div key={option} className="qm-flex qm-items-center qm-gap-2.5">
              <RadioGroupItem id={`${id}-${index}`} value={option} className={cn(invalid && 'qm-border-destructive')} />
              <Label htmlFor={`${id}-${index}`} className="qm-cursor-pointer qm-font-normal">
                {option}
              </Label>
            </div>
          ))}
        </RadioGroup>
      )}
    </QuestionFrame>
  );
}

export const choiceDefinition: FormElementDefinition = {
  type: 'ChoiceField',
  construct: constructQuestion('ChoiceField', { options: [], isMultiple: false, isShuffled: true }, ''),
  designerBtnElement: { label: 'Choice Question' },
  formComponent: ChoiceInput,
  ...shared,
  validate: validateChoice,
  baseSchema: (element) =>
    isRequired(element)
      ? z.union([z.array(z.string()).min(1, REQUIRED), z.string().min(1, REQUIRED)], { error: REQUIRED })
      : z.union([z.array(z.string()), z.string()]).nullish(),
  wordExport: async (element) => choiceWordPieces(choiceOptionsOf(element), settingsOf(element).isMultiple === true),
};

// ---- Match ----

export interface MatchSide {
  id: string | number;
  text?: string;
  uploadId?: string;
}

export type MatchAnswer = Record<string, { item: MatchSide; option: MatchSide }>;

const sidesOf = (element: ElementInstance, key: 'items' | 'options'): MatchSide[] =>
  (Array.isArray(settingsOf(element)[key]) ? (settingsOf(element)[key] as unknown[]) : []).filter(
    (side): side is MatchSide => isObject(side) && (typeof side.id === 'string' || typeof side.id === 'number'),
  );

/** A stored match answer; anything but a map reads as no pairs. */
export const readMatchAnswer = (value: unknown): MatchAnswer => (isObject(value) ? (value as MatchAnswer) : {});

const sideIsComplete = (side: unknown) =>
  isObject(side) &&
  (side.id !== undefined || side.text !== undefined) &&
  ((typeof side.text === 'string' && side.text.trim() !== '') || (typeof side.uploadId === 'string' && side.uploadId !== ''));

/** At least one pair, and every pair complete on both sides. */
export const isMatchAnswered = (value: unknown) => {
  if (!isObject(value)) return false;
  const pairs = Object.values(value);
  return pairs.length > 0 && pairs.every((pair) => isObject(pair) && sideIsComplete(pair.item) && sideIsComplete(pair.option));
};

/** The answer after a row's pick: the pair stored under the item's id, or removed for "Select...". */
export function withMatch(answer: MatchAnswer, item: MatchSide, option: MatchSide | undefined): MatchAnswer {
  const next = { ...answer };
  if (option) next[String(item.id)] = { item, option };
  else delete next[String(item.id)];
  return next;
}

function MatchInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<unknown>(props, handOn);
  const settings = settingsOf(element);
  const answer = readMatchAnswer(value);
  const items = sidesOf(element, 'items');
  const options = useShuffledOnce(sidesOf(element, 'options'), settings.isShuffled !== false);
  const docs = element.uploadDocs;
  const allowDuplicates = settings.allowDuplicateOptions === true;
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <div className="qm-grid qm-grid-cols-[minmax(0,1fr)_auto_minmax(0,1fr)] qm-items-center qm-gap-x-3 qm-gap-y-3">
        <span className="qm-text-sm qm-font-semibold qm-text-muted-foreground">{stringSetting(element, 'itemsHeading', 'Items') || 'Items'}</span>
        <span aria-hidden />
        <span className="qm-text-sm qm-font-semibold qm-text-muted-foreground">{stringSetting(element, 'optionsHeading', 'Options') || 'Options'}</span>
        {items.map((item, row) => {
          const held = answer[String(item.id)]?.option;
          const takenElsewhere = new Set(
            Object.entries(answer)
              .filter(([itemId]) => itemId !== String(item.id))
              .map(([, pair]) => (isObject(pair) && isObject(pair.option) ? String(pair.option.id) : '')),
          );
          return [
            <div key={`item-${item.id}`} className="qm-flex qm-min-w-0 qm-flex-wrap qm-items-center qm-gap-2">
              <Picture uploadId={item.uploadId} docs={docs} size={settings.imageSize} alt="Match item" />
              <HtmlView html={item.text ?? ''} />
            </div>,
            <ArrowRight key={`arrow-${item.id}`} aria-hidden className="qm-h-4 qm-w-4 qm-text-muted-foreground" />,
            <div key={`option-${item.id}`} className="qm-flex qm-min-w-0 qm-flex-col qm-gap-1">
              <ChoiceSelect
                aria-label={`Match for row ${row + 1}`}
                value={held ? String(held.id) : ''}
                disabled={isAutofilled}
                invalid={invalid}
                onChange={(event) => change(withMatch(answer, item, options.find((option) => String(option.id) === event.target.value)))}
                className="qm-w-full qm-max-w-xs"
              >
                <option value="">Select...</option>
                {options.map((option) => (
                  <option key={String(option.id)} value={String(option.id)} disabled={!allowDuplicates && takenElsewhere.has(String(option.id))}>
                    {optionLabel(option)}
                  </option>
                ))}
              </ChoiceSelect>
              {held?.uploadId && <Picture uploadId={held.uploadId} docs={docs} size="small" alt="Chosen match" />}
            </div>,
          ];
        })}
      </div>
    </QuestionFrame>
  );
}

/** The words of an option in its drop-down entry; a picture-only option is named by its place. */
function optionLabel(option: MatchSide): string {
  const text = typeof option.text === 'string' ? new DOMParser().parseFromString(option.text, 'text/html').body.textContent?.trim() : '';
  return text || `Picture ${String(option.id)}`;
}

export const matchDefinition: FormElementDefinition = {
  type: 'MatchField',
  construct: constructQuestion(
    'MatchField',
    { items: [], options: [], itemsHeading: 'Items', optionsHeading: 'Options', allowDuplicateOptions: false, isShuffled: true, imageSize: 'medium' },
    {},
  ),
  designerBtnElement: { label: 'Match Question' },
  formComponent: MatchInput,
  ...shared,
  validate: (element, value) => !isRequired(element) || isMatchAnswered(value),
  baseSchema: (element) => (isRequired(element) ? z.unknown().refine(isMatchAnswered, REQUIRED) : z.record(z.string(), z.unknown()).nullish()),
  wordExport: async (element) =>
    matchWordPieces(element, sidesOf(element, 'items'), sidesOf(element, 'options'), stringSetting(element, 'itemsHeading', 'Items'), stringSetting(element, 'optionsHeading', 'Options')),
};

// ---- Fill in the blank ----

export const OLD_FORMAT_NOTICE =
  "This question's format was changed after you completed your answer, so it may look a little strange. Please re-enter your answer in the new format.";

export const DEFAULT_BLANK_TEXT = '<p><span>This is a [X] with [X] to fill.</span></p>';

/** A non-empty list in which at least one blank holds content. */
export const isBlankAnswered = (value: unknown) => Array.isArray(value) && readBlankAnswer(value).some((entry) => hasTextContent(entry.value));

function BlankInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid, isFormInitialized } = props;
  const settings = settingsOf(element);
  const textAnswers = settings.useTextAnswers === true;
  const allowDuplicates = settings.allowDuplicateOptions === true;
  const isOldAnswer = typeof defaultValue === 'string' && defaultValue !== '';
  const startingAnswer = useCallback(() => (typeof defaultValue === 'string' && defaultValue !== '' ? [{ id: '0', value: defaultValue }] : readBlankAnswer(defaultValue)), [defaultValue]);
  const [answer, setAnswer] = useState<BlankEntry[]>(startingAnswer);
  const latest = useRef(answer);
  const shownDefault = useRef(defaultValue);
  if (shownDefault.current !== defaultValue) {
    shownDefault.current = defaultValue;
    latest.current = startingAnswer();
    setAnswer(latest.current);
  }
  const [invalid, setInvalid] = useState(false);
  useEffect(() => {
    if (isInvalid) setInvalid(true);
  }, [isInvalid]);
  // An answer from before the text had blanks is carried into the first blank at once; it is
  // the student's own, never a carried-over one.
  const locked = isAutofilled && !isOldAnswer;
  useEffect(() => {
    if (isOldAnswer && isFormInitialized) submitValue(element.id, latest.current, false);
  }, [isOldAnswer, isFormInitialized, submitValue, element.id]);

  const update = (id: string, value: string) => {
    if (locked) return;
    latest.current = withBlank(latest.current, id, value);
    setAnswer(latest.current);
    setInvalid(false);
    submitValue(element.id, latest.current);
  };

  const options = useShuffledOnce(choiceOptionsOf(element), settings.isShuffled !== false);
  const { html, count } = useMemo(() => findBlanks(stringSetting(element, 'textHtml', DEFAULT_BLANK_TEXT)), [element]);
  const host = useRef<HTMLDivElement>(null);
  const [slots, setSlots] = useState<HTMLElement[]>([]);
  useLayoutEffect(() => {
    setSlots(host.current ? [...host.current.querySelectorAll<HTMLElement>('[data-blank-slot]')] : []);
  }, [html]);

  const blank = (index: number) => {
    const id = String(index);
    const held = answer.find((entry) => entry.id === id)?.value ?? '';
    if (textAnswers) {
      return (
        <BlankEditor
          namespace={`${element.id}-answer-${index}`}
          editorId={`form-answer-${index}`}
          placeholder="Enter your answer..."
          defaultValue={held}
          readOnly={locked}
          lazyInit
          onChange={(_state, _editor, edited) => {
            const stored = latest.current.find((entry) => entry.id === id)?.value ?? '';
            if (normalizeHtml(edited) !== normalizeHtml(stored)) update(id, edited);
          }}
          className={cn('qm-inline-block qm-min-w-[10rem] qm-align-middle', invalid && 'qm-border-destructive')}
        />
      );
    }
    const usedElsewhere = new Set(answer.filter((entry) => entry.id !== id && entry.value !== '').map((entry) => entry.value));
    return (
      <ChoiceSelect aria-label={`Blank ${index + 1}`} value={held} disabled={locked} invalid={invalid} onChange={(event) => update(id, event.target.value)} className="qm-mx-1 qm-w-[150px] qm-align-middle">
        <option value="">Select...</option>
        {options.map((option) => (
          <option key={option} value={option} disabled={!allowDuplicates && usedElsewhere.has(option)}>
            {option}
          </option>
        ))}
      </ChoiceSelect>
    );
  };

  const text = (
    <>
      <div ref={host} data-blank-text="" className="quillmere-ui-reset qm-rich-content qm-leading-10" dangerouslySetInnerHTML={{ __html: html }} />
      {slots.map((slot, index) => createPortal(blank(index), slot, `blank-${index}`))}
      {count === 0 && <p className="qm-m-0 qm-text-sm qm-italic qm-text-muted-foreground">This question has no blanks to fill.</p>}
    </>
  );
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={locked}>
      {isOldAnswer && <p className="qm-m-0 qm-mb-2 qm-rounded-md qm-border qm-border-amber-300 qm-bg-amber-50 qm-p-2 qm-text-sm qm-text-amber-900">{OLD_FORMAT_NOTICE}</p>}
      {textAnswers ? (
        <SharedEditorProvider>
          {!locked && <SharedToolbar className="qm-mb-2" />}
          {text}
        </SharedEditorProvider>
      ) : (
        text
      )}
    </QuestionFrame>
  );
}

export const blankDefinition: FormElementDefinition = {
  type: 'FillInTheBlankField',
  construct: constructQuestion(
    'FillInTheBlankField',
    { textHtml: DEFAULT_BLANK_TEXT, options: [], useTextAnswers: false, allowDuplicateOptions: false, isShuffled: true, trainerNotes: '<p><br></p>' },
    [],
  ),
  designerBtnElement: { label: 'Fill in the Blank Question' },
  formComponent: BlankInput,
  ...shared,
  validate: (element, value) => !isRequired(element) || isBlankAnswered(value),
  // An answer kept as plain text from before the question had blanks still reads as this type's.
  baseSchema: (element) => (isRequired(element) ? z.unknown().refine(isBlankAnswered, REQUIRED) : z.union([z.array(z.unknown()), z.string()]).nullish()),
  wordExport: async (element) => blankWordPieces(stringSetting(element, 'textHtml', DEFAULT_BLANK_TEXT), settingsOf(element).useTextAnswers === true ? [] : choiceOptionsOf(element)),
};

for (const definition of [choiceDefinition, matchDefinition, blankDefinition]) registerFormElement(definition);
