export type PdfData = ArrayBuffer | Uint8Array | string;

export type PdfSource = { ok: true; source: { url: string } | { data: Uint8Array } } | { ok: false };

/**
 * How the renderer is given a document: a URL is read by the renderer itself (with range
 * requests for a cached file), bytes are handed over. No data and an empty buffer are failures,
 * since the renderer would otherwise wait for bytes that never come.
 */
export function pdfSource(data: PdfData | null | undefined): PdfSource {
  if (data == null) return { ok: false };
  if (typeof data === 'string') return data ? { ok: true, source: { url: data } } : { ok: false };
  const bytes = data instanceof Uint8Array ? data : new Uint8Array(data);
  if (bytes.byteLength === 0) return { ok: false };
  // The renderer transfers the buffer to its worker; a copy keeps the caller's bytes usable for
  // a retry.
  return { ok: true, source: { data: bytes.slice() } };
}
