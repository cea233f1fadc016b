/**
 * The claims of a token. The parts of a JWT are base64url, so "-" and "_" are
 * read as "+" and "/" and the missing padding is added before decoding; the
 * token itself never goes into the error message.
 */
export function getJwtPayload<T = Record<string, unknown>>(jwt: string): T {
  try {
    const part = jwt.split('.')[1];
    if (!part) throw new Error();
    const base64 = part.replace(/-/g, '+').replace(/_/g, '/');
    const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
    const binary = atob(padded);
    const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
    const payload: unknown = JSON.parse(new TextDecoder().decode(bytes));
    if (!payload || typeof payload !== 'object') throw new Error();
    return payload as T;
  } catch {
    throw new Error('Invalid JWT');
  }
}

/** A token counts as valid until 10 seconds before it expires, so it does not lapse in flight. */
export function isJwtValid(token: string, nowMs: number = Date.now()): boolean {
  try {
    const { exp } = getJwtPayload<{ exp?: unknown }>(token);
    return typeof exp === 'number' && (exp - 10) * 1000 > nowMs;
  } catch {
    return false;
  }
}
