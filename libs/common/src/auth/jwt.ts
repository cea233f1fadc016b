import { jwtDecode, type JwtHeader, type JwtPayload } from 'jwt-decode';
import { recordError } from '../analytics/services';

export interface DecodedJwt<P = Record<string, unknown>> {
  header: JwtHeader & Record<string, unknown>;
  payload: JwtPayload & P;
}

/**
 * Reads a JWT's header and payload without checking its signature: the
 * client only uses the claims to shape its screens, while the platform checks
 * the signature of every request. A token that does not decode is reported
 * and gives null.
 */
export function decodeJwt<P = Record<string, unknown>>(token: string): DecodedJwt<P> | null {
  try {
    const header = jwtDecode<DecodedJwt<P>['header']>(token, { header: true });
    const payload = jwtDecode<DecodedJwt<P>['payload']>(token);
    if (typeof header !== 'object' || header === null || typeof payload !== 'object' || payload === null) {
      throw new Error('The token header or payload is not a JSON object');
    }
    return { header, payload };
  } catch (error) {
    recordError(error);
    return null;
  }
}
