import { DISPLAY_FIELD_TYPES, FIELD_GROUP_TYPE, PRACTICAL_FIELD_TYPES } from '../model';
import { registerAnswerRenderer } from '../grading/answerRenderers';
import type { FormElementDefinition } from './types';

/** The display types, then the question types, in the order the designer lists them. */
export const DISPLAY_GROUP: readonly string[] = DISPLAY_FIELD_TYPES;
export const QUESTION_GROUP: readonly string[] = [...PRACTICAL_FIELD_TYPES, FIELD_GROUP_TYPE];

/**
 * The element-type registry: one definition per type tag. Types register themselves as their
 * modules load; a tag without a definition is one this version of the app cannot show, and the
 * runtime leaves such answers as they are stored.
 */
export const formElementRegistry: Partial<Record<string, FormElementDefinition>> = {};

/** Adds a definition under its type and any further tags that share it. */
export function registerFormElement(definition: FormElementDefinition, ...alsoServes: string[]): void {
  for (const tag of [definition.type, ...alsoServes]) formElementRegistry[tag] = definition;
  if (definition.answerRenderer) for (const tag of [definition.type, ...alsoServes]) registerAnswerRenderer(tag, definition.answerRenderer);
}

export function definitionOf(type: string | undefined): FormElementDefinition | undefined {
  return type === undefined ? undefined : formElementRegistry[type];
}
