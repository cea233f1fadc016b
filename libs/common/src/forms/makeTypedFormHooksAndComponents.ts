import type { FormApi } from 'final-form';
import { Field, Form, FormSpy, useField, useForm, useFormState } from 'react-final-form';

/**
 * The form library's bindings typed for one record type, so that field names,
 * values and submit handlers are checked against it.
 */
export function makeTypedFormHooksAndComponents<T extends object>() {
  return {
    Form: Form<T>,
    Field,
    FormSpy: FormSpy<T>,
    useForm: useForm<T> as () => FormApi<T>,
    useFormState: useFormState<T>,
    useField,
  };
}
