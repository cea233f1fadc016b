/** An unsigned JWT with the given payload; the client never checks signatures, so tests need none. */
export function fakeJwt(payload: unknown, header: unknown = { alg: 'RS256', typ: 'JWT' }): string {
  const part = (value: unknown) => Buffer.from(JSON.stringify(value)).toString('base64url');
  return `${part(header)}.${part(payload)}.signature`;
}
