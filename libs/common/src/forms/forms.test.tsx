import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { makeFinalFormValidator, typeOnlySchema } from './makeFinalFormValidator';
import { makeTypedFormHooksAndComponents } from './makeTypedFormHooksAndComponents';

const cloudSchema = z.object({
  name: z.string().min(3, 'Name is too short').regex(/^[A-Z]/, 'Name must start with a capital'),
  pupils: z.array(z.object({ email: z.string().email('Not an email') })),
  size: z.number().int('Whole numbers only'),
});

describe('makeFinalFormValidator', () => {
  const validate = makeFinalFormValidator(cloudSchema);

  it('reports every field at once, the first message of each path winning', () => {
    expect(validate({ name: 'x', pupils: [{ email: 'ok@school.test' }, { email: 'nope' }], size: 1.5 })).toEqual({
      name: 'Name is too short',
      pupils: [undefined, { email: 'Not an email' }],
      size: 'Whole numbers only',
    });
  });

  it('answers nothing for valid values and for a type-only schema', () => {
    expect(validate({ name: 'Year 7', pupils: [], size: 3 })).toBeUndefined();
    expect(makeFinalFormValidator(typeOnlySchema<{ name: string }>())({ name: '' })).toBeUndefined();
  });
});

it('typed bindings run a form with the validator', () => {
  type Values = { name: string };
  const { Form, Field } = makeTypedFormHooksAndComponents<Values>();
  const onSubmit = vi.fn();
  render(
    <Form onSubmit={onSubmit} validate={makeFinalFormValidator(z.object({ name: z.string({ error: 'Required' }).min(1, 'Required') }))}>
      {({ handleSubmit, errors }) => (
        <form onSubmit={(event) => void handleSubmit(event)}>
          <Field name="name" component="input" aria-label="name" />
          <p data-testid="error">{errors?.name}</p>
          <button type="submit">Save</button>
        </form>
      )}
    </Form>,
  );
  expect(screen.getByTestId('error').textContent).toBe('Required');
  fireEvent.change(screen.getByLabelText('name'), { target: { value: 'Ada' } });
  fireEvent.click(screen.getByText('Save'));
  expect(onSubmit.mock.calls[0][0]).toEqual({ name: 'Ada' });
});
