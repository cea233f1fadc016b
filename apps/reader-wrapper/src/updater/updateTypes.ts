/** What `updater_check` answers. */
export interface UpdateInfo {
  available: boolean;
  version: string | null;
  current_version: string;
  notes: string | null;
  pub_date: string | null;
  mandatory: boolean;
}

/** The payload of "update-progress" while an update downloads. */
export interface UpdateProgress {
  downloaded: number;
  total: number | null;
  percentage: number;
}

export type Phase = 'idle' | 'prompt' | 'downloading' | 'installing' | 'error';

export const INITIAL_CHECK_DELAY_MS = 10_000;
export const POST_LOGIN_CHECK_DELAY_MS = 5_000;
export const RECHECK_INTERVAL_MS = 14_400_000;

export const UPDATE_PROGRESS_EVENT = 'update-progress';
