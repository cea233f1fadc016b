import { useEffect, useRef } from 'react';
import { useFormContext, useWatch } from 'react-hook-form';

/** When enabled, submits the form it is in `debounceTime` ms after its values last changed. */
export function AutoSubmit({ enabled, debounceTime = 300, onSubmit }: { enabled: boolean; debounceTime?: number; onSubmit: () => void }) {
  const { control } = useFormContext();
  const values = useWatch({ control });
  const first = useRef(true);
  const submit = useRef(onSubmit);
  submit.current = onSubmit;
  const serialised = JSON.stringify(values);
  useEffect(() => {
    // The values the form opens with are not a change.
    if (first.current) {
      first.current = false;
      return;
    }
    if (!enabled) return;
    const timer = setTimeout(() => submit.current(), debounceTime);
    return () => clearTimeout(timer);
  }, [serialised, enabled, debounceTime]);
  return null;
}
