import { Checkbox, Input, Label, Select, SelectContent, SelectItem, SelectTrigger, SelectValue, Slider, cn } from '@quillmere/ui';
import { useEffect, useId, useMemo, useState } from 'react';
import { z } from 'zod';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView } from '../../question-views/QuestionReviewView';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { constructQuestion, isRequired, numberSetting, settingsOf, shuffled, stringSetting, useInputValue } from '../inputRule';
import { lettered, loadDocx } from '../wordPieces';
import { AnswerGuide } from './AnswerGuide';
import { REQUIRED } from './textTypes';

const shared = { reviewComponent: QuestionReviewView, gradingComponent: QuestionGradingView, trainerGuideComponent: AnswerGuide };
const invalidBorder = (invalid: boolean) => invalid && 'qm-border-destructive focus-visible:qm-ring-destructive';
const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

// ---- Number ----

/** A required number must be there and within its bounds; one that is not required takes anything. */
export const validateNumber = (element: ElementInstance, value: unknown) => {
  if (!isRequired(element)) return true;
  if (!isNumber(value)) return false;
  const min = numberSetting(element, 'minValue');
  const max = numberSetting(element, 'maxValue');
  return (min === undefined || value >= min) && (max === undefined || value <= max);
};

/** What a number input holds: a number, or no value when it is empty or cannot be read. */
export function readNumberInput(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

function NumberInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<number | null>(props, validateNumber);
  const [text, setText] = useState(isNumber(value) ? String(value) : '');
  useEffect(() => {
    if (isNumber(value) && Number(text) !== value) setText(String(value));
    // Only a value that came from outside (a restore) rewrites what is typed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [value]);
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <Input
        type="number"
        inputMode="decimal"
        aria-label={`Answer to question ${questionNumber ?? ''}`.trim()}
        aria-invalid={invalid || undefined}
        min={numberSetting(element, 'minValue')}
        max={numberSetting(element, 'maxValue')}
        value={text}
        readOnly={isAutofilled}
        onChange={(event) => {
          if (isAutofilled) return;
          setText(event.target.value);
          change(readNumberInput(event.target.value));
        }}
        className={cn('qm-max-w-xs qm-bg-background', invalidBorder(invalid))}
      />
    </QuestionFrame>
  );
}

export const numberDefinition: FormElementDefinition = {
  type: 'NumberField',
  construct: constructQuestion('NumberField', {}, null),
  designerBtnElement: { label: 'Number Question' },
  formComponent: NumberInput,
  ...shared,
  validate: validateNumber,
  baseSchema: (element) => (isRequired(element) ? z.number({ error: REQUIRED }).finite(REQUIRED) : z.number().nullish()),
};

// ---- Select ----

export const validateSelect = (element: ElementInstance, value: unknown) => !isRequired(element) || (typeof value === 'string' && value !== '');

const optionsOf = (element: ElementInstance) => (Array.isArray(settingsOf(element).options) ? (settingsOf(element).options as unknown[]) : []).filter((option): option is string => typeof option === 'string' && option !== '');

function SelectInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<string | null>(props, validateSelect);
  const shuffle = settingsOf(element).isShuffled !== false;
  // Shuffled once per mount, so the order stays while the student works.
  const options = useMemo(() => (shuffle ? shuffled(optionsOf(element)) : optionsOf(element)), [element, shuffle]);
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <Select value={typeof value === 'string' && value !== '' ? value : undefined} onValueChange={change} disabled={isAutofilled}>
        <SelectTrigger aria-label={`Answer to question ${questionNumber ?? ''}`.trim()} aria-invalid={invalid || undefined} className={cn('qm-max-w-md qm-bg-background', invalidBorder(invalid))}>
          <SelectValue placeholder={stringSetting(element, 'placeholder', 'Select an option') || 'Select an option'} />
        </SelectTrigger>
        <SelectContent>
          {options.map((option) => (
            <SelectItem key={option} value={option}>
              {option}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
    </QuestionFrame>
  );
}

export const selectDefinition: FormElementDefinition = {
  type: 'SelectField',
  construct: constructQuestion('SelectField', { options: [], isShuffled: true }, ''),
  designerBtnElement: { label: 'Select Question' },
  formComponent: SelectInput,
  ...shared,
  validate: validateSelect,
  baseSchema: (element) => (isRequired(element) ? z.string({ error: REQUIRED }).min(1, REQUIRED) : z.string().nullish()),
  wordExport: async (element) => lettered(optionsOf(element)),
};

// ---- Checkbox ----

export const validateCheckbox = (element: ElementInstance, value: unknown) => !isRequired(element) || value === true;

function CheckboxInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<boolean | null>(props, validateCheckbox);
  const id = useId();
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <div className="qm-flex qm-items-center qm-gap-2">
        <Checkbox
          id={id}
          checked={value === true}
          disabled={isAutofilled}
          aria-invalid={invalid || undefined}
          onCheckedChange={(checked) => change(checked === true)}
          className={cn(invalid && 'qm-border-destructive')}
        />
        <Label htmlFor={id} className={cn('qm-cursor-pointer', invalid && 'qm-text-destructive')}>
          {stringSetting(element, 'placeholder') || 'Checkbox'}
        </Label>
      </div>
    </QuestionFrame>
  );
}

export const checkboxDefinition: FormElementDefinition = {
  type: 'CheckboxField',
  construct: constructQuestion('CheckboxField', { placeholder: '' }, false),
  designerBtnElement: { label: 'Checkbox Question' },
  formComponent: CheckboxInput,
  ...shared,
  validate: validateCheckbox,
  baseSchema: (element) => (isRequired(element) ? z.literal(true, { error: REQUIRED }) : z.boolean().nullish()),
};

// ---- Slider ----

export function sliderBounds(element: ElementInstance): { min: number; max: number } {
  return { min: numberSetting(element, 'minValue') ?? 0, max: numberSetting(element, 'maxValue') ?? 100 };
}

/** Within the bounds, required or not; a missing value fails only a required question. */
export const validateSlider = (element: ElementInstance, value: unknown) => {
  if (value === null || value === undefined) return !isRequired(element);
  const { min, max } = sliderBounds(element);
  return isNumber(value) && value >= min && value <= max;
};

/** Where the slider starts: the saved answer, else the middle of its range. */
export const sliderStart = (element: ElementInstance, saved: unknown) => {
  if (isNumber(saved)) return saved;
  const { min, max } = sliderBounds(element);
  return Math.floor((min + max) / 2);
};

function SliderInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, isFormInitialized, submitValue, defaultValue, isInvalid } = props;
  const { min, max } = sliderBounds(element);
  const [value, setValue] = useState(() => sliderStart(element, defaultValue));
  const [touched, setTouched] = useState(false);
  const invalid = !validateSlider(element, value) || (isInvalid && !touched);
  // Every change of value or of the touched flag goes to the form, valid or not; the touched flag
  // decides whether it saves, so the starting value is in the form without a save.
  useEffect(() => {
    if (isFormInitialized && !isAutofilled) submitValue(element.id, value, touched);
  }, [isFormInitialized, isAutofilled, submitValue, element.id, value, touched]);
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <div className="qm-flex qm-items-center qm-gap-3 qm-pt-8">
        <span className="qm-text-sm qm-text-muted-foreground">{min}</span>
        <div className="qm-relative qm-flex-1">
          <Slider
            value={[value]}
            min={min}
            max={max}
            step={1}
            disabled={isAutofilled}
            aria-label={`Answer to question ${questionNumber ?? ''}`.trim()}
            aria-invalid={invalid || undefined}
            onValueChange={([next]) => {
              setValue(next);
              setTouched(true);
            }}
          />
          <span
            data-slider-value=""
            className="qm-pointer-events-none qm-absolute -qm-top-8 qm--translate-x-1/2 qm-rounded qm-bg-primary qm-px-2 qm-py-0.5 qm-text-xs qm-font-semibold qm-text-primary-foreground"
            style={{ left: `${max > min ? ((Math.min(Math.max(value, min), max) - min) / (max - min)) * 100 : 0}%` }}
          >
            {value}
          </span>
        </div>
        <span className="qm-text-sm qm-text-muted-foreground">{max}</span>
      </div>
    </QuestionFrame>
  );
}

export const sliderDefinition: FormElementDefinition = {
  type: 'SliderField',
  construct: constructQuestion('SliderField', { minValue: 0, maxValue: 100 }, null),
  designerBtnElement: { label: 'Slider Question' },
  formComponent: SliderInput,
  ...shared,
  validate: validateSlider,
  baseSchema: (element) => (isRequired(element) ? z.number({ error: REQUIRED }) : z.number().nullish()),
  wordExport: async (element) => {
    const { Paragraph, TextRun } = await loadDocx();
    const { min, max } = sliderBounds(element);
    return [new Paragraph({ children: [new TextRun({ text: `Range: ${min} - ${max}`, size: 18, color: '999999' })] })];
  },
};

for (const definition of [numberDefinition, selectDefinition, checkboxDefinition, sliderDefinition]) registerFormElement(definition);
