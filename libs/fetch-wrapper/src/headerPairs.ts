/** Headers as [name, value] pairs, from a header map, a list of pairs or a plain object of any values. */
export function headerPairs(headers: HeadersInit | Record<string, unknown> | null | undefined): [string, string][] {
  if (!headers) return [];
  if (typeof Headers !== 'undefined' && headers instanceof Headers) return [...headers.entries()];
  if (Array.isArray(headers)) return headers.map(([name, value]) => [String(name), String(value)]);
  return Object.entries(headers).map(([name, value]) => [name, String(value)]);
}

/** Headers as a plain object from name to value. */
export function headersToObject(headers: HeadersInit | Record<string, unknown> | null | undefined): Record<string, string> {
  return Object.fromEntries(headerPairs(headers));
}

const hasName = (pairs: [string, string][], name: string) => pairs.some(([n]) => n.toLowerCase() === name.toLowerCase());

export function withContentType(pairs: [string, string][], contentType: string | null): [string, string][] {
  return contentType && !hasName(pairs, 'content-type') ? [...pairs, ['Content-Type', contentType]] : pairs;
}

/**
 * A response from a status, header pairs and body bytes. A header name the
 * web view refuses is skipped rather than failing the whole answer.
 */
export function buildResponse(status: number, pairs: [string, string][], bytes: Uint8Array | null, statusText = ''): Response {
  const headers = new Headers();
  for (const [name, value] of pairs) {
    try {
      headers.append(name, value);
    } catch {
      // Not a header this web view lets a page set; the rest of the answer stands.
    }
  }
  const nullBody = [101, 204, 205, 304].includes(status);
  return new Response(nullBody ? null : (bytes as BodyInit | null), { status, statusText, headers });
}
