import type { PDFDataRangeTransport } from 'pdfjs-dist';
import { areaLogger } from '@quillmere/common';

const log = areaLogger('pdf');

/**
 * The renderer reads a document in ranges of this size. Smaller than its own default (64 KiB):
 * before the first page it looks at the dictionary of every page, which in many books lie
 * between the pages' pictures, one range each.
 */
export const RANGE_CHUNK_SIZE = 16384;
/** The first request asks for this much: a small book arrives whole, a large one with its first page. */
export const FIRST_RANGE_SIZE = 256 * 1024;

type RangeTransportClass = new (length: number, initialData: Uint8Array | null) => PDFDataRangeTransport;

export type RangeSource =
  | { data: Uint8Array }
  | { range: PDFDataRangeTransport; rangeChunkSize: number; disableAutoFetch: true; disableStream: true };

function totalLength(contentRange: string | null): number | undefined {
  const total = /\/(\d+)\s*$/.exec(contentRange ?? '')?.[1];
  return total ? Number(total) : undefined;
}

/**
 * Opens a document by URL with range requests only, so that a page costs no more than the bytes
 * it is drawn from: the first request asks for the beginning of the file and learns the length
 * from it, and every later one asks for exactly the ranges the renderer needs. The renderer's own
 * URL road would begin with a request for the whole file, which it cancels only once the answer
 * has begun. A server without ranges answers the whole file, which is then handed over as bytes.
 * The renderer's transport class may still be loading: the first request does not wait for it.
 */
export async function openByRanges(
  url: string,
  transportClass: RangeTransportClass | Promise<RangeTransportClass>,
  fetchRange: typeof fetch = (input, init) => fetch(input, init),
): Promise<RangeSource> {
  const first = await fetchRange(url, { headers: { Range: `bytes=0-${FIRST_RANGE_SIZE - 1}` } });
  if (!first.ok) throw new Error(`The document could not be read (status ${first.status})`);
  const initial = new Uint8Array(await first.arrayBuffer());
  const length = first.status === 206 ? totalLength(first.headers.get('content-range')) : undefined;
  if (length === undefined || initial.byteLength >= length) return { data: initial };

  const RangeTransport = await transportClass;
  const range = new RangeTransport(length, initial);
  range.requestDataRange = (begin: number, end: number) => {
    void fetchRange(url, { headers: { Range: `bytes=${begin}-${end - 1}` } })
      .then(async (response) => {
        if (response.status !== 206) throw new Error(`a range of the document answered status ${response.status}`);
        range.onDataRange(begin, new Uint8Array(await response.arrayBuffer()));
      })
      .catch((error: unknown) => log.error('Could not read a part of the document', error));
  };
  return { range, rangeChunkSize: RANGE_CHUNK_SIZE, disableAutoFetch: true, disableStream: true };
}
