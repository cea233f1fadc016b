import { Button, Calendar, Popover, PopoverContent, PopoverTrigger, cn } from '@quillmere/ui';
import { format, startOfDay } from 'date-fns';
import { CalendarDays } from 'lucide-react';
import { useState } from 'react';
import type { DateRange } from 'react-day-picker';
import { z } from 'zod';
import { QuestionFrame } from '../../question-views/QuestionFrame';
import { QuestionGradingView } from '../../question-views/QuestionGradingView';
import { QuestionReviewView } from '../../question-views/QuestionReviewView';
import { registerFormElement } from '../registry';
import type { ElementInstance, FormComponentProps, FormElementDefinition } from '../types';
import { constructQuestion, isRequired, numberSetting, stringSetting, useInputValue } from '../inputRule';
import { AnswerGuide } from './AnswerGuide';
import { REQUIRED } from './textTypes';

export const INVALID_DATE = 'Invalid date format';

const shared = { reviewComponent: QuestionReviewView, gradingComponent: QuestionGradingView, trainerGuideComponent: AnswerGuide };

/** A stored date as a local day; none when it cannot be read. */
export function readDate(value: unknown): Date | undefined {
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const time = Date.parse(value);
  return Number.isFinite(time) ? new Date(time) : undefined;
}

/**
 * The stored form of a picked day: the start of that day where the student is, as an ISO time.
 * It is read back as a local day, so the same day shows again in the same time zone.
 */
export const storedDay = (day: Date) => startOfDay(day).toISOString();

const isReadable = (value: unknown) => readDate(value) !== undefined;

/** The years the calendar offers. */
function yearSpan(element: ElementInstance) {
  const from = numberSetting(element, 'fromYear') ?? 1900;
  const to = numberSetting(element, 'toYear') ?? 2100;
  return { startMonth: new Date(Math.min(from, to), 0, 1), endMonth: new Date(Math.max(from, to), 11, 31) };
}

// ---- One day ----

export const validateDate = (element: ElementInstance, value: unknown) =>
  isReadable(value) || (!isRequired(element) && (value === null || value === undefined || value === ''));

function DateInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled } = props;
  const { value, invalid, change } = useInputValue<string | null>(props, validateDate);
  const [open, setOpen] = useState(false);
  const picked = readDate(value);
  // The element's default day only opens the calendar there; it is not an answer.
  const preselected = picked ?? readDate(stringSetting(element, 'defaultDate'));
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <Popover open={open} onOpenChange={(next) => !isAutofilled && setOpen(next)}>
        <PopoverTrigger asChild>
          <Button
            variant="outline"
            disabled={isAutofilled}
            aria-invalid={invalid || undefined}
            aria-label={`Answer to question ${questionNumber ?? ''}: ${picked ? format(picked, 'PPP') : 'Pick a date'}`}
            className={cn('qm-w-64 qm-justify-start qm-bg-background qm-font-normal', !picked && 'qm-text-muted-foreground', invalid && 'qm-border-destructive')}
          >
            <CalendarDays className="qm-h-4 qm-w-4" />
            {picked ? format(picked, 'PPP') : 'Pick a date'}
          </Button>
        </PopoverTrigger>
        <PopoverContent className="qm-w-auto qm-p-0" align="start">
          <Calendar
            mode="single"
            captionLayout="dropdown"
            {...yearSpan(element)}
            selected={picked}
            defaultMonth={preselected}
            onSelect={(day) => {
              if (!day) return;
              change(storedDay(day));
              setOpen(false);
            }}
          />
        </PopoverContent>
      </Popover>
    </QuestionFrame>
  );
}

const readableString = z.string().refine(isReadable, INVALID_DATE);

export const dateDefinition: FormElementDefinition = {
  type: 'DateField',
  construct: constructQuestion('DateField', { fromYear: 1900, toYear: 2100 }, null),
  designerBtnElement: { label: 'Date Question' },
  formComponent: DateInput,
  ...shared,
  validate: validateDate,
  baseSchema: (element) =>
    isRequired(element)
      ? z.string({ error: REQUIRED }).min(1, REQUIRED).refine(isReadable, INVALID_DATE)
      : z.union([z.literal(''), readableString]).nullish().or(z.undefined()),
};

// ---- A range of days ----

interface StoredRange {
  from?: string;
  to?: string;
}

export const validateDateRange = (element: ElementInstance, value: unknown) => {
  const range = (value ?? {}) as StoredRange;
  if (!isRequired(element) && (value === null || value === undefined)) return true;
  return isReadable(range.from);
};

function DateRangeInput(props: FormComponentProps) {
  const { elementInstance: element, questionNumber, isAutofilled, submitValue, defaultValue, isInvalid } = props;
  const [value, setValue] = useState<StoredRange | null>((defaultValue as StoredRange | null) ?? null);
  const [open, setOpen] = useState(false);
  const from = readDate(value?.from);
  const to = readDate(value?.to);
  const invalid = isInvalid || (value !== null && !validateDateRange(element, value));
  const shown = from ? [format(from, 'LLL dd, y'), to ? format(to, 'LLL dd, y') : undefined].filter(Boolean).join(' - ') : stringSetting(element, 'placeholder', 'Pick a date range') || 'Pick a date range';
  return (
    <QuestionFrame element={element} questionNumber={questionNumber} isInvalid={invalid} isAutofilled={isAutofilled}>
      <Popover open={open} onOpenChange={(next) => !isAutofilled && setOpen(next)}>
        <PopoverTrigger asChild>
          <Button
            variant="outline"
            disabled={isAutofilled}
            aria-invalid={invalid || undefined}
            aria-label={`Answer to question ${questionNumber ?? ''}: ${shown}`}
            className={cn('qm-w-72 qm-justify-start qm-bg-background qm-font-normal', !from && 'qm-text-muted-foreground', invalid && 'qm-border-destructive')}
          >
            <CalendarDays className="qm-h-4 qm-w-4" />
            {shown}
          </Button>
        </PopoverTrigger>
        <PopoverContent className="qm-w-auto qm-p-0" align="start">
          <Calendar
            mode="range"
            numberOfMonths={2}
            selected={{ from, to } as DateRange}
            defaultMonth={from}
            onSelect={(range: DateRange | undefined) => {
              if (isAutofilled) return;
              const next: StoredRange | null = range?.from ? { from: storedDay(range.from), ...(range.to ? { to: storedDay(range.to) } : {}) } : null;
              setValue(next);
              // Every pick goes to the form, finished or not.
              submitValue(element.id, next);
              if (range?.from && range.to) setOpen(false);
            }}
          />
        </PopoverContent>
      </Popover>
    </QuestionFrame>
  );
}

const rangeEnd = z.string().refine(isReadable, INVALID_DATE);

export const dateRangeDefinition: FormElementDefinition = {
  type: 'DateRangeField',
  construct: constructQuestion('DateRangeField', { placeholder: 'Pick a date range' }, null),
  designerBtnElement: { label: 'Date Range Question' },
  formComponent: DateRangeInput,
  ...shared,
  validate: validateDateRange,
  baseSchema: (element) => {
    const from = isRequired(element) ? z.string({ error: REQUIRED }).min(1, REQUIRED).refine(isReadable, INVALID_DATE) : rangeEnd.nullish();
    const range = z.object({ from, to: rangeEnd.nullish() }, { error: REQUIRED });
    return isRequired(element) ? range : range.nullish();
  },
};

registerFormElement(dateDefinition);
registerFormElement(dateRangeDefinition);
