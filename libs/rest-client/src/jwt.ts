import { decodeJwtPayload } from '@quillmere/common';

/** The claims of a token; a token that cannot be read fails with "Invalid JWT", which never quotes the token. */
export function getJwtPayload<T = Record<string, unknown>>(jwt: string): T {
  const claims = decodeJwtPayload(jwt);
  if (!claims) throw new Error('Invalid JWT');
  return claims as T;
}

/** A token counts as valid until 10 seconds before it expires, so it does not lapse in flight. */
export function isJwtValid(token: string, nowMs: number = Date.now()): boolean {
  const exp = decodeJwtPayload(token)?.exp;
  return typeof exp === 'number' && (exp - 10) * 1000 > nowMs;
}
