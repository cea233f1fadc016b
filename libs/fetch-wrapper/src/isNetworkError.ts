import { errorText } from './errorText';

/** Words by which transports of every kind (web view, HTTP facility, native downloads) name a lost connection. */
const NETWORK_FAILURE_WORDS = [
  'network',
  'failed to fetch',
  'fetch failed',
  'failed to send request',
  'error sending request',
  'connection',
  'timeout',
  'dns',
  'no such host',
  'unreachable',
] as const;

/**
 * Whether an error means the platform could not be reached, as opposed to a
 * refusal. The transports give no typed errors, so the wording decides.
 */
export function isNetworkError(error: unknown): boolean {
  const text = errorText(error).toLowerCase();
  return NETWORK_FAILURE_WORDS.some((word) => text.includes(word));
}
