import { useCallback, useEffect, useRef, useState } from 'react';

/** A notice stays this long unless dismissed. */
export const NOTICE_MS = 9000;

export interface Notice {
  id: number;
  text: string;
  action?: { label: string; run(): void };
}

/** The column's notices: each shows for 9 seconds, or until dismissed; a repeated text replaces the one showing. */
export function useNotices() {
  const [notices, setNotices] = useState<Notice[]>([]);
  const next = useRef(1);
  const timers = useRef(new Map<number, ReturnType<typeof setTimeout>>());

  const dismiss = useCallback((id: number) => {
    clearTimeout(timers.current.get(id));
    timers.current.delete(id);
    setNotices((current) => current.filter((n) => n.id !== id));
  }, []);

  const show = useCallback(
    (text: string, action?: Notice['action']) => {
      const id = next.current++;
      setNotices((current) => [...current.filter((n) => n.text !== text), { id, text, action }]);
      timers.current.set(
        id,
        setTimeout(() => dismiss(id), NOTICE_MS),
      );
    },
    [dismiss],
  );

  const clear = useCallback(() => {
    for (const timer of timers.current.values()) clearTimeout(timer);
    timers.current.clear();
    setNotices([]);
  }, []);

  useEffect(() => () => timers.current.forEach(clearTimeout), []);
  return { notices, show, dismiss, clear };
}
