export type PreparationErrorType = 'DocumentNotFound' | 'OfflineNotCached' | 'DownloadError';

export interface ErrorType {
  type: PreparationErrorType | (string & {});
  error?: unknown;
}

const NETWORK_WORDS = ['network', 'failed to fetch', 'fetch failed', 'failed to send request', 'connection', 'timeout', 'dns', 'no such host', 'unreachable'];

// The native download names a refused status as "HTTP status client error (404) for url (…)".
const CLIENT_STATUS = /http status client error \(4\d\d\)/;

export function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/**
 * Whether a failed preparation means the book could not be reached. The native download words a
 * 4xx answer like a failed send, yet a content host that answers 404 or 403 is plainly reachable:
 * telling such a user to go online would hide the real fault, so while the platform counts as
 * reachable a 4xx is a download error.
 */
export function isNetworkPreparationFailure(error: unknown, isOnline: boolean): boolean {
  if (!isOnline) return true;
  const text = failureText(error).toLowerCase();
  if (CLIENT_STATUS.test(text)) return false;
  return NETWORK_WORDS.some((word) => text.includes(word));
}
