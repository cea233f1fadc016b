import type { Middleware } from '@reduxjs/toolkit';
import { jobsActions } from '../slices/jobs/jobsSlice';

const SAVE_REJECTED = /^(annotations|comment)\/(add|update|delete)\/rejected$/;

interface RejectedAction {
  type: string;
  error?: { message?: string };
  meta?: { requestId?: string; aborted?: boolean; condition?: boolean };
}

/**
 * Shows a toast, once, for every annotation or comment save that the server
 * refused. Loads never toast, and inside the shell a save that failed for
 * network reasons is queued instead of rejected, so every toast is a refusal.
 */
export const saveErrorToastMiddleware: Middleware = (api) => (next) => (action) => {
  const result = next(action);
  const rejected = action as RejectedAction;
  const match = typeof rejected.type === 'string' ? SAVE_REJECTED.exec(rejected.type) : null;
  if (match && !rejected.meta?.aborted && !rejected.meta?.condition) {
    const subject = match[1] === 'comment' ? 'Comment' : 'Annotation';
    const reason = rejected.error?.message;
    api.dispatch(
      jobsActions.addJob({
        id: `save-error-${rejected.meta?.requestId ?? ''}`,
        description: reason ? `${subject} not saved: ${reason}` : `${subject} could not be saved`,
      }),
    );
  }
  return result;
};
