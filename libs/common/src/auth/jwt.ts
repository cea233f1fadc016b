import { jwtDecode, type JwtHeader, type JwtPayload } from 'jwt-decode';
import { recordError } from '../analytics/services';

export interface DecodedJwt<P = Record<string, unknown>> {
  header: JwtHeader & Record<string, unknown>;
  payload: JwtPayload & P;
}

const isClaims = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function decodePart<T>(token: string, header: boolean): T {
  const part: unknown = jwtDecode(token, { header });
  if (!isClaims(part)) throw new Error(`The token ${header ? 'header' : 'payload'} is not a JSON object`);
  return part as T;
}

/**
 * The claims of a JWT, or null when its payload is not a Base64url-encoded JSON object. The
 * signature is not checked: the client only reads the claims to shape its screens and choose its
 * local tables, while the platform checks the signature of every request.
 */
export function decodeJwtPayload<P = Record<string, unknown>>(token: string): (JwtPayload & P) | null {
  try {
    return decodePart<JwtPayload & P>(token, false);
  } catch {
    return null;
  }
}

/** A JWT's header and payload, unchecked like `decodeJwtPayload`; a token that does not decode is reported and gives null. */
export function decodeJwt<P = Record<string, unknown>>(token: string): DecodedJwt<P> | null {
  try {
    return { header: decodePart<DecodedJwt<P>['header']>(token, true), payload: decodePart<DecodedJwt<P>['payload']>(token, false) };
  } catch (error) {
    recordError(error);
    return null;
  }
}
