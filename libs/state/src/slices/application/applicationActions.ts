import { applicationOwnThunks, applicationPlainActions } from './applicationSlice';
import { getDeltaAll } from './deltaAll';

export const applicationActions = {
  ...applicationPlainActions,
  asyncActions: { getDeltaAll, ...applicationOwnThunks },
};
