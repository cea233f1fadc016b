import { useCallback, useEffect, useRef, useState } from 'react';
import type { ElementInstance, FormComponentProps } from './types';

/**
 * The rule every learner input follows: it keeps its shown value; each change is checked with
 * the type's `validate`; a value that fails only marks the input invalid (the form keeps the last
 * value that passed), one that passes goes to the form. A new `defaultValue` (a restore) replaces
 * the shown value, `isInvalid` turning true marks the input, and a carried-over answer ignores
 * changes.
 */
export function useInputValue<T>(props: FormComponentProps, validate: (element: ElementInstance, value: unknown) => boolean) {
  const { defaultValue, isInvalid, isAutofilled, submitValue, elementInstance } = props;
  const [value, setValue] = useState<T>(defaultValue as T);
  const [invalid, setInvalid] = useState(false);
  const shownDefault = useRef(defaultValue);
  if (shownDefault.current !== defaultValue) {
    shownDefault.current = defaultValue;
    setValue(defaultValue as T);
  }
  useEffect(() => {
    if (isInvalid) setInvalid(true);
  }, [isInvalid]);

  const change = useCallback(
    (next: T) => {
      if (isAutofilled) return;
      setValue(next);
      const passes = validate(elementInstance, next);
      setInvalid(!passes);
      if (passes) submitValue(elementInstance.id, next);
    },
    [isAutofilled, validate, elementInstance, submitValue],
  );
  return { value, invalid, change, setInvalid };
}

/** A copy shuffled with a Fisher-Yates pass over a uniform random source. */
export function shuffled<T>(items: readonly T[], random: () => number = Math.random): T[] {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

export const settingsOf = (element: ElementInstance) => (element.extraAttributes ?? {}) as Record<string, unknown>;

export const isRequired = (element: ElementInstance) => settingsOf(element).required === true;

export const numberSetting = (element: ElementInstance, key: string): number | undefined => {
  const value = settingsOf(element)[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
};

export const stringSetting = (element: ElementInstance, key: string, fallback = ''): string => {
  const value = settingsOf(element)[key];
  return typeof value === 'string' ? value : fallback;
};

/** The settings every question type starts from. */
export const COMMON_QUESTION_ATTRIBUTES = {
  labelHtml: '<p><br></p>',
  helperText: '',
  required: false,
  placeholder: 'Type answer here…',
};

/** A new question of a type: its defaults overlaid with the given settings, worth 1 and passed with 1. */
export function constructQuestion(type: string, defaults: Record<string, unknown>, correctAnswer: unknown) {
  return (id: string, attributes: Record<string, unknown> = {}): ElementInstance =>
    ({
      id,
      type,
      extraAttributes: { ...COMMON_QUESTION_ATTRIBUTES, ...defaults, ...attributes, elementInstanceId: id },
      correctAnswer,
      passMark: 1,
      maxMarks: 1,
      gradeContribution: 1,
    }) as ElementInstance;
}

export function constructDisplay(type: string, defaults: Record<string, unknown>) {
  return (id: string, attributes: Record<string, unknown> = {}): ElementInstance =>
    ({ id, type, extraAttributes: { ...defaults, ...attributes } }) as ElementInstance;
}
