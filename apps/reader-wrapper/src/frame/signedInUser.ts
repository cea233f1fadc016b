import { decodeJwt } from '@quillmere/common';

/**
 * Who an access token signs in. A renewal gives a new token for the same person, which must not
 * empty the store (an open book would lose its highlights until reopened); only a change of
 * person starts over. A token that does not decode stands for itself, so it always counts as a
 * new sign-in.
 */
export function signedInUserOf(accessToken: string): string {
  const payload = decodeJwt<{ sub?: unknown }>(accessToken)?.payload;
  return typeof payload?.sub === 'string' && payload.sub !== '' ? `sub:${payload.sub}` : `token:${accessToken}`;
}
