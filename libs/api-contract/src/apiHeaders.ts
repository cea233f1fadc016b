/** The value of the Authorization header for an access token, bare or already prefixed. */
export function bearer(token: string): string {
  return token.startsWith('Bearer ') ? token : `Bearer ${token}`;
}

/** The headers of a JSON call under the user's token. */
export function jsonApiHeaders(token: string): Record<string, string> {
  return { Authorization: bearer(token), 'Content-Type': 'application/json' };
}
