import { useState } from 'react';
import { qmLogger } from '@quillmere/common';

/**
 * A dialog's save or delete: busy while it runs, and on failure the error logged and a message
 * kept for the dialog to show until the next attempt.
 */
export function usePendingAction() {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);
  const run = async (action: () => Promise<void>, logText: string, message: string) => {
    setBusy(true);
    setFailure(undefined);
    try {
      await action();
    } catch (error) {
      qmLogger.error(logText, error);
      setFailure(message);
    } finally {
      setBusy(false);
    }
  };
  return { busy, failure, run };
}
