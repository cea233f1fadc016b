import type { Phase, UpdateProgress } from './updateTypes';

const ADMINISTRATOR_NEEDED = 'Failed to move the new app into place';

/** The text shown when an installation failed. */
export function describeUpdateError(error: string | null | undefined): string {
  if (error && error.includes(ADMINISTRATOR_NEEDED)) {
    return 'Your computer needs an administrator password to finish this update. Choose Try again and enter it when asked.';
  }
  return `The update could not be installed: ${error || 'unknown error'}`;
}

const MEBIBYTE = 1_048_576;

/** The line under the progress bar while an update downloads and installs. */
export function describeProgress(phase: Phase, progress: UpdateProgress | null): string {
  if (phase === 'installing' || (progress?.percentage ?? 0) >= 100) return 'Verifying and installing… the app will restart.';
  if (progress?.total) {
    const mb = (bytes: number) => (bytes / MEBIBYTE).toFixed(1);
    return `Downloading… ${mb(progress.downloaded)} MB of ${mb(progress.total)} MB`;
  }
  return 'Downloading…';
}

/** The error's own text when it is text, else its text form. */
export function errorText(error: unknown): string {
  return typeof error === 'string' ? error : String(error);
}
