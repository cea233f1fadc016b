import { useEffect, useRef, useState } from 'react';

/**
 * Whether the window has focus, following its focus and blur events.
 * `onChange` hears every change after the first render, never the initial value.
 */
export function useHasWindowFocus(onChange?: (hasFocus: boolean) => void): boolean {
  const [hasFocus, setHasFocus] = useState(() => typeof document !== 'undefined' && document.hasFocus());
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;

  useEffect(() => {
    let mounted = true;
    let current = document.hasFocus();
    const update = (next: boolean) => {
      // Browsers may deliver a queued event after the listener was removed.
      if (!mounted || next === current) return;
      current = next;
      setHasFocus(next);
      onChangeRef.current?.(next);
    };
    const onFocus = () => update(true);
    const onBlur = () => update(false);
    window.addEventListener('focus', onFocus);
    window.addEventListener('blur', onBlur);
    return () => {
      mounted = false;
      window.removeEventListener('focus', onFocus);
      window.removeEventListener('blur', onBlur);
    };
  }, []);

  return hasFocus;
}
