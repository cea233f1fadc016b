const USER_ID_CLAIMS = ['sub', 'userId', 'id', 'user_id'] as const;

function decodeBase64Url(part: string): string {
  const base64 = part.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const binary = atob(padded);
  return new TextDecoder().decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
}

/**
 * The user id in a "Bearer" header value: the first present of the token's
 * claims `sub`, `userId`, `id` and `user_id`, when it is text. The token is
 * only read, not verified: the server checks it, and the id only chooses the
 * local tables and the outbox rows of this device.
 */
export function userIdFromAuthorization(value: string | null | undefined): string | undefined {
  if (!value?.startsWith('Bearer ')) return undefined;
  const payload = value.slice('Bearer '.length).split('.')[1];
  if (!payload) return undefined;
  try {
    const claims = JSON.parse(decodeBase64Url(payload)) as Record<string, unknown>;
    if (typeof claims !== 'object' || claims === null) return undefined;
    const claim = USER_ID_CLAIMS.find((name) => claims[name] !== undefined);
    const id = claim ? claims[claim] : undefined;
    return typeof id === 'string' ? id : undefined;
  } catch {
    return undefined;
  }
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
