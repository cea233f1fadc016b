import { decodeJwtPayload } from '@quillmere/common';

const USER_ID_CLAIMS = ['sub', 'userId', 'id', 'user_id'] as const;

/**
 * The user id in a "Bearer" header value: the first present of the token's
 * claims `sub`, `userId`, `id` and `user_id`, when it is text. The token is
 * only read, not verified: the server checks it, and the id only chooses the
 * local tables and the outbox rows of this device.
 */
export function userIdFromAuthorization(value: string | null | undefined): string | undefined {
  if (!value?.startsWith('Bearer ')) return undefined;
  const claims = decodeJwtPayload(value.slice('Bearer '.length));
  if (!claims) return undefined;
  const claim = USER_ID_CLAIMS.find((name) => claims[name] !== undefined);
  const id = claim ? claims[claim] : undefined;
  return typeof id === 'string' ? id : undefined;
}

/** The Authorization header of a request: from a header map in any letter case, or a plain object's two spellings. */
export function authorizationOf(headers: HeadersInit | Record<string, unknown> | null | undefined): string | undefined {
  if (!headers) return undefined;
  if (typeof Headers !== 'undefined' && headers instanceof Headers) return headers.get('Authorization') ?? undefined;
  if (Array.isArray(headers)) return headers.find(([name]) => name.toLowerCase() === 'authorization')?.[1];
  const record = headers as Record<string, unknown>;
  const value = record.Authorization ?? record.authorization;
  return typeof value === 'string' ? value : undefined;
}

export function extractUserIdFromAuthHeader(headers: HeadersInit | Record<string, unknown> | null | undefined): string | undefined {
  return userIdFromAuthorization(authorizationOf(headers));
}
