import { FORM_ERROR, getIn, setIn, type ValidationErrors } from 'final-form';
import type { ZodType } from 'zod';

/**
 * A schema that only names the form's record type. Forms that validate
 * nothing still get typed bindings from it.
 */
export interface TypeOnlySchema<T> {
  readonly kind: 'type-only';
  /** Never set; carries the record type. */
  readonly record?: T;
}

export function typeOnlySchema<T>(): TypeOnlySchema<T> {
  return { kind: 'type-only' };
}

export type FormSchema<T> = ZodType<T> | TypeOnlySchema<T>;

/** A path such as ['pupils', 0, 'name'] in the form library's notation, "pupils[0].name". */
function fieldPath(path: readonly PropertyKey[]): string {
  return path.map((key, i) => (typeof key === 'number' ? `[${key}]` : `${i === 0 ? '' : '.'}${String(key)}`)).join('');
}

/**
 * A form-level validator: every field is checked (not only up to the first
 * error) and each field shows the first message found for its path.
 */
export function makeFinalFormValidator<T>(schema: FormSchema<T>): (values: T) => ValidationErrors {
  return (values) => {
    if (!('safeParse' in schema)) return undefined;
    const result = schema.safeParse(values);
    if (result.success) return undefined;
    let errors: object = {};
    for (const issue of result.error.issues) {
      // An issue of the whole record (no path) is the form's own error.
      const path = fieldPath(issue.path) || FORM_ERROR;
      if (getIn(errors, path) === undefined) errors = setIn(errors, path, issue.message);
    }
    return errors as ValidationErrors;
  };
}
