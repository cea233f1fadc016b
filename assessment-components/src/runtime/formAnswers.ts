import { FIELD_GROUP_TYPE, isPracticalType, practicalFieldsOf, walkContent, type AttemptAnswer } from '../model';
import type { ElementInstance, FormElementDefinition } from '../elements/types';
import { newAnswerId } from '../grading/mergeAnswerUpdate';
import { isSelectionSection } from '../sections/sectionRules';
import { isAnswerFilled } from './answerContent';

type Registry = Partial<Record<string, FormElementDefinition>>;
export type FormValues = Record<string, unknown>;

const attrs = (element: ElementInstance) => (element.extraAttributes ?? {}) as Record<string, unknown>;

/** The value a question starts with before any saved answer is laid over it; null is no value. */
export function startingValue(element: ElementInstance): unknown {
  switch (element.type) {
    case 'RichTextField':
    case 'TextAreaField':
      return typeof attrs(element).defaultValue === 'string' ? attrs(element).defaultValue : '';
    case 'NumberField':
    case 'SliderField':
    case 'DateField':
    case 'DateRangeField':
    case 'FileUpload':
      return null;
    case 'CheckboxField':
      return false;
    case 'ChoiceField':
      return attrs(element).isMultiple === true ? [] : '';
    case 'SequenceField':
    case 'ImageSequenceField':
      return Array.isArray(attrs(element).items) ? [...(attrs(element).items as unknown[])] : [];
    case 'MatchField':
      return {};
    case 'FillInTheBlankField':
      return [];
    case FIELD_GROUP_TYPE:
      return [];
    default:
      return '';
  }
}

/** The elements the form holds a value for: questions of a known type, and student-choice sections. */
export function formElementsOf(content: readonly ElementInstance[], registry: Registry): ElementInstance[] {
  const out: ElementInstance[] = [];
  const visit = (elements: readonly ElementInstance[]) => {
    for (const element of elements) {
      if (element.type === FIELD_GROUP_TYPE) {
        if (isSelectionSection(element)) out.push(element);
        visit((element.content ?? []) as ElementInstance[]);
      } else if (isPracticalType(element.type) && registry[element.type]) {
        out.push(element);
      }
    }
  };
  visit(content);
  return out;
}

/** The first stored answer of each element. */
export function answersByContentId(answers: readonly AttemptAnswer[] | undefined): Map<string, AttemptAnswer> {
  const byId = new Map<string, AttemptAnswer>();
  for (const answer of answers ?? []) {
    if (answer && typeof answer.contentId === 'string' && !byId.has(answer.contentId)) byId.set(answer.contentId, answer);
  }
  return byId;
}

/** The form's value of a stored answer, before its shape is checked. */
function storedValueOf(element: ElementInstance, answer: AttemptAnswer): unknown {
  if (element.type === 'FileUpload') {
    if (Array.isArray(answer.answer)) return answer.answer;
    if (answer.answer && typeof answer.answer === 'object' && Array.isArray((answer.answer as { uploadIds?: unknown }).uploadIds)) {
      return (answer.answer as { uploadIds: unknown[] }).uploadIds;
    }
    return Array.isArray(answer.uploadIds) ? answer.uploadIds : null;
  }
  return answer.answer === undefined ? null : answer.answer;
}

/**
 * A value read by the element's rule with `required` off: its shape checked, and older forms
 * (an editor's serialised state for a text) read as the current one. Nothing when it does not fit.
 */
export function readAnswerShape(registry: Registry, element: ElementInstance, value: unknown): { value: unknown } | undefined {
  if (element.type === FIELD_GROUP_TYPE) return value === null || (Array.isArray(value) && value.every((id) => typeof id === 'string')) ? { value } : undefined;
  const definition = registry[element.type];
  if (!definition) return undefined;
  const optional = { ...element, extraAttributes: { ...attrs(element), required: false } } as ElementInstance;
  try {
    const parsed = definition.baseSchema(optional).safeParse(value);
    return parsed.success ? { value: parsed.data === undefined ? value : parsed.data } : undefined;
  } catch {
    return undefined;
  }
}

/** Whether a value has the shape of the element's answers. */
export const fitsAnswerShape = (registry: Registry, element: ElementInstance, value: unknown) => readAnswerShape(registry, element, value) !== undefined;

export interface HydratedForm {
  values: FormValues;
  /** Answers carried over from an earlier attempt that have content: shown read-only, saved back as they are. */
  locked: Set<string>;
  /**
   * Elements whose stored answer has a shape the form cannot read: they start empty, and their
   * stored answer is kept until the student changes them.
   */
  unreadable: Set<string>;
}

/** The form's values for an attempt: the starting values with every readable saved answer laid over them. */
export function hydrateForm(content: readonly ElementInstance[], answers: readonly AttemptAnswer[] | undefined, registry: Registry): HydratedForm {
  const stored = answersByContentId(answers);
  const values: FormValues = {};
  const locked = new Set<string>();
  const unreadable = new Set<string>();
  for (const element of formElementsOf(content, registry)) {
    values[element.id] = startingValue(element);
    const answer = stored.get(element.id);
    if (!answer) continue;
    const value = storedValueOf(element, answer);
    if (value !== null) {
      const read = readAnswerShape(registry, element, value);
      if (!read) {
        unreadable.add(element.id);
        continue;
      }
      values[element.id] = read.value;
    }
    if (answer.isAutofilled === true && isAnswerFilled(answer) && element.type !== FIELD_GROUP_TYPE) locked.add(element.id);
  }
  return { values, locked, unreadable };
}

/** A new version of one answer, as a save or a hand-in writes it. */
export interface BuiltAnswer {
  contentId: string;
  type: string;
  answer: unknown;
  uploadIds?: string[] | null;
  isAutofilled: boolean;
}

function builtAnswerOf(element: ElementInstance, value: unknown, locked: boolean): BuiltAnswer {
  const base = { contentId: element.id, type: element.type, isAutofilled: locked };
  if (element.type === 'FileUpload') {
    if (value && typeof value === 'object' && !Array.isArray(value) && Array.isArray((value as { uploadIds?: unknown }).uploadIds)) {
      const ids = (value as { uploadIds: string[] }).uploadIds;
      return { ...base, answer: ids, uploadIds: ids };
    }
    return { ...base, answer: value ?? null, uploadIds: (value ?? null) as string[] | null };
  }
  return { ...base, answer: value === undefined ? null : value };
}

export interface BuildContext {
  registry: Registry;
  locked: ReadonlySet<string>;
  /** Elements whose unreadable stored answer the student has not replaced. */
  unreadable: ReadonlySet<string>;
}

/** One answer per element the form holds, from the values as they are now. */
export function buildFormAnswers(content: readonly ElementInstance[], values: FormValues, context: BuildContext): BuiltAnswer[] {
  return formElementsOf(content, context.registry)
    .filter((element) => !context.unreadable.has(element.id))
    .map((element) => builtAnswerOf(element, values[element.id], context.locked.has(element.id)));
}

/**
 * Lays new versions over the server's answers, matched by element: a stored answer keeps all its
 * other fields (the trainer's notes and marks among them) and takes the new `answer`, the new
 * upload ids unless the new version has none (null; an empty list replaces), and the new
 * autofill flag. Answers the form did not build stay as stored; new ones are appended.
 */
export function mergeFormAnswers(stored: readonly AttemptAnswer[] | undefined, built: readonly BuiltAnswer[], now = Date.now()): AttemptAnswer[] {
  const byContent = new Map(built.map((answer) => [answer.contentId, answer]));
  const seen = new Set<string>();
  const merged = (stored ?? []).map((answer) => {
    const next = byContent.get(answer.contentId);
    if (!next || seen.has(answer.contentId)) return answer;
    seen.add(answer.contentId);
    return {
      ...answer,
      type: answer.type ?? next.type,
      answer: next.answer,
      uploadIds: next.uploadIds === null || next.uploadIds === undefined ? answer.uploadIds : next.uploadIds,
      isAutofilled: next.isAutofilled,
    };
  });
  for (const next of built) {
    if (seen.has(next.contentId)) continue;
    merged.push({
      id: newAnswerId(next.contentId, now),
      contentId: next.contentId,
      type: next.type,
      answer: next.answer,
      notes: null,
      ...(next.uploadIds !== undefined ? { uploadIds: next.uploadIds } : {}),
      isAutofilled: next.isAutofilled,
    } as AttemptAnswer);
  }
  return merged;
}

/** The elements of a section whose answers are all locked make the section count as carried over. */
export function isSectionLocked(section: ElementInstance, locked: ReadonlySet<string>): boolean {
  const fields = practicalFieldsOf(section.content ?? []) as ElementInstance[];
  return fields.length > 0 && fields.every((field) => locked.has(field.id));
}

/** The ids of every element of the tree, for telling orphaned answers apart. */
export function elementIdsOf(content: readonly ElementInstance[]): Set<string> {
  const ids = new Set<string>();
  walkContent<ElementInstance, void>(content, {
    onDisplayField: (element) => void ids.add(element.id),
    onPracticalField: (element) => void ids.add(element.id),
    onFieldGroup: (group) => void ids.add(group.id),
  });
  return ids;
}
