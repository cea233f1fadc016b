import { z, type ZodType } from 'zod';
import { FIELD_GROUP_TYPE } from '../model';
import type { ElementInstance } from '../elements/types';
import { formElementRegistry } from '../elements/registry';
import { sectionRequirement, sectionRequirementMessage, type SectionRequirement } from '../sections/sectionRules';

type Registry = typeof formElementRegistry;

const withoutRequired = (element: ElementInstance): ElementInstance =>
  ({ ...element, extraAttributes: { ...(element.extraAttributes ?? {}), required: false } }) as ElementInstance;

/**
 * The form's rule at hand-in: each question's own schema (not required on its own inside a
 * section that asks for only some answers), a student-choice section's chosen ids, and each such
 * section's message on the section's key.
 */
export function buildAnswerSchema(content: readonly ElementInstance[], registry: Registry = formElementRegistry): ZodType<Record<string, unknown>> {
  const shape: Record<string, ZodType> = {};
  const requirements: SectionRequirement[] = [];
  const visit = (elements: readonly ElementInstance[], relaxed: boolean) => {
    for (const element of elements) {
      if (element.type === FIELD_GROUP_TYPE) {
        const requirement = sectionRequirement(element);
        if (requirement) {
          requirements.push(requirement);
          if (requirement.selectionMode) shape[element.id] = z.array(z.string()).nullish();
        }
        visit((element.content ?? []) as ElementInstance[], relaxed || requirement !== undefined);
        continue;
      }
      const definition = registry[element.type];
      if (!definition || definition.isDisplay) continue;
      shape[element.id] = definition.baseSchema(relaxed ? withoutRequired(element) : element);
    }
  };
  visit(content, false);
  return z.looseObject(shape).superRefine(
    (values, context) => {
      for (const requirement of requirements) {
        const message = sectionRequirementMessage(registry, requirement, values);
        if (message) context.addIssue({ code: 'custom', path: [requirement.section.id], message });
      }
    },
    // The sections speak even while another question is missing its answer, so that one press of
    // the button shows everything still to do.
    { when: (payload) => typeof payload.value === 'object' && payload.value !== null },
  ) as unknown as ZodType<Record<string, unknown>>;
}
