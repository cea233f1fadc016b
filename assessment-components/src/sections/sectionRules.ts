import { FIELD_GROUP_TYPE, formatMarks, isDisplayType, isPracticalType, practicalFieldsOf, type AttemptAnswer } from '../model';
import type { ElementInstance, FormElementDefinition } from '../elements/types';

/** Sums below this difference are equal: three thirds reach one. */
export const MARKS_TOLERANCE = 1e-9;

type Registry = Partial<Record<string, FormElementDefinition>>;
type Values = Record<string, unknown>;

const attrs = (element: { extraAttributes?: Record<string, unknown> }) => element.extraAttributes ?? {};
const finite = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const clamp = (value: number, max: number) => Math.min(Math.max(value, 0), Math.max(max, 0));
const isGroup = (element: { type: string }) => element.type === FIELD_GROUP_TYPE;

/** A direct non-display child of a section: what the student chooses and what counts as one. */
export interface SectionUnit {
  element: ElementInstance;
  worth: number;
}

export interface SectionRequirement {
  section: ElementInstance;
  /** Every question inside the section, nested sections included. */
  practicalFields: ElementInstance[];
  availableMarks: number;
  requiredMarks: number;
  units: SectionUnit[];
  /** The student picks which units to answer. */
  selectionMode: boolean;
  selectionRequiredMarks: number;
}

/** Whether a section lets the student choose its questions (its value is then the chosen ids). */
export function isSelectionSection(element: ElementInstance): boolean {
  return isGroup(element) && attrs(element).limitToSelectedQuestions === true && sectionRequirement(element)?.selectionMode === true;
}

/**
 * The requirement of a section that asks only for enough answers to reach its pass mark; none
 * unless the section is required with that setting, and none when nothing is required or
 * nothing can be gained.
 */
export function sectionRequirement(section: ElementInstance): SectionRequirement | undefined {
  if (!isGroup(section)) return undefined;
  const settings = attrs(section);
  if (settings.required !== true || settings.requireUpToPassMarkOnly !== true) return undefined;
  const practicalFields = practicalFieldsOf(section.content ?? []) as ElementInstance[];
  const availableMarks = practicalFields.reduce((sum, field) => sum + finite(field.gradeContribution), 0);
  const requiredMarks = clamp(finite(section.passMark), availableMarks);
  if (requiredMarks <= 0 || availableMarks <= 0) return undefined;
  const units = (section.content ?? [])
    .filter((child) => !isDisplayType(child.type))
    .map((child) => ({ element: child as ElementInstance, worth: finite(child.gradeContribution) }));
  const unitsWorth = units.reduce((sum, unit) => sum + unit.worth, 0);
  return {
    section,
    practicalFields,
    availableMarks,
    requiredMarks,
    units,
    selectionMode: settings.limitToSelectedQuestions === true,
    selectionRequiredMarks: clamp(finite(section.passMark), unitsWorth),
  };
}

/** Whether the element's value answers it, as if the question were required. */
export function isQuestionAnswered(registry: Registry, element: ElementInstance, value: unknown): boolean {
  const definition = registry[element.type];
  if (!definition?.validate) return value !== undefined && value !== null && value !== '';
  const required = { ...element, extraAttributes: { ...attrs(element), required: true } } as ElementInstance;
  try {
    return definition.validate(required, value);
  } catch {
    return false;
  }
}

/** The chosen ids of a section's value, each once, that name one of its units. */
export function chosenUnitIds(requirement: Pick<SectionRequirement, 'units'>, value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const unitIds = new Set(requirement.units.map((unit) => unit.element.id));
  return [...new Set(value.filter((id): id is string => typeof id === 'string' && unitIds.has(id)))];
}

const below = (value: number, target: number) => value < target - MARKS_TOLERANCE;

function unitAnswered(registry: Registry, unit: SectionUnit, values: Values): boolean {
  if (isGroup(unit.element)) {
    return (practicalFieldsOf(unit.element.content ?? []) as ElementInstance[]).every((field) => isQuestionAnswered(registry, field, values[field.id]));
  }
  return isQuestionAnswered(registry, unit.element, values[unit.element.id]);
}

/** The section's validation message for the form's values, or none when it is satisfied. */
export function sectionRequirementMessage(registry: Registry, requirement: SectionRequirement, values: Values): string | undefined {
  if (requirement.selectionMode) {
    const chosen = new Set(chosenUnitIds(requirement, values[requirement.section.id]));
    const chosenUnits = requirement.units.filter((unit) => chosen.has(unit.element.id));
    const chosenWorth = chosenUnits.reduce((sum, unit) => sum + unit.worth, 0);
    if (below(chosenWorth, requirement.selectionRequiredMarks)) {
      return `Select more questions in this section. You've selected ${formatMarks(chosenWorth)} of the ${formatMarks(requirement.selectionRequiredMarks)} required.`;
    }
    const answered = chosenUnits.filter((unit) => unitAnswered(registry, unit, values));
    const answeredWorth = answered.reduce((sum, unit) => sum + unit.worth, 0);
    if (below(answeredWorth, requirement.selectionRequiredMarks)) {
      const open = chosenUnits.length - answered.length;
      return `Answer all of the questions you selected. ${open} selected ${open === 1 ? 'question still needs an answer.' : 'questions still need an answer.'}`;
    }
    return undefined;
  }
  const answeredMarks = requirement.practicalFields
    .filter((field) => isQuestionAnswered(registry, field, values[field.id]))
    .reduce((sum, field) => sum + finite(field.gradeContribution), 0);
  if (below(answeredMarks, requirement.requiredMarks)) {
    return `Answer more questions in this section. You've completed ${formatMarks(answeredMarks)} of the ${formatMarks(requirement.requiredMarks)} required.`;
  }
  return undefined;
}

/**
 * The questions the student did not choose: every question below a unit of a student-choice
 * section that is not in the section's stored choice. A choice section inside an unchosen unit
 * does not apply its own rule again.
 */
export function unselectedQuestionIds(content: readonly ElementInstance[], answersById: ReadonlyMap<string, Pick<AttemptAnswer, 'answer'>> | Record<string, Pick<AttemptAnswer, 'answer'> | undefined>): Set<string> {
  const lookup = (id: string) => (answersById instanceof Map ? answersById.get(id) : (answersById as Record<string, Pick<AttemptAnswer, 'answer'> | undefined>)[id]);
  const out = new Set<string>();
  const markAll = (element: ElementInstance) => {
    if (isPracticalType(element.type)) out.add(element.id);
    for (const child of element.content ?? []) markAll(child as ElementInstance);
  };
  const visit = (elements: readonly ElementInstance[]) => {
    for (const element of elements) {
      if (!isGroup(element)) continue;
      const requirement = sectionRequirement(element);
      if (!requirement?.selectionMode) {
        visit((element.content ?? []) as ElementInstance[]);
        continue;
      }
      const chosen = new Set(chosenUnitIds(requirement, lookup(element.id)?.answer));
      for (const unit of requirement.units) {
        if (chosen.has(unit.element.id)) visit([unit.element]);
        else markAll(unit.element);
      }
    }
  };
  visit(content);
  return out;
}
