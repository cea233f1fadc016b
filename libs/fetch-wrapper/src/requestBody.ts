/** Bodies that must keep their own encoding and boundary: they always go through the HTTP facility. */
export function isFormOrStreamBody(body: unknown): boolean {
  return (
    (typeof FormData !== 'undefined' && body instanceof FormData) ||
    (typeof URLSearchParams !== 'undefined' && body instanceof URLSearchParams) ||
    (typeof ReadableStream !== 'undefined' && body instanceof ReadableStream)
  );
}

/**
 * The bytes of a request body and the content type its kind implies, as the
 * web view would send them. A text is sent as UTF-8; buffers, views and blobs
 * as they are.
 */
export async function bodyBytes(body: BodyInit | null | undefined): Promise<{ bytes: Uint8Array | null; contentType: string | null }> {
  if (body === null || body === undefined) return { bytes: null, contentType: null };
  const request = new Request('http://localhost/', { method: 'POST', body, duplex: 'half' } as RequestInit);
  return { bytes: new Uint8Array(await request.arrayBuffer()), contentType: request.headers.get('content-type') };
}
