import { describe, expect, it, vi } from 'vitest';
import { FIRST_RANGE_SIZE, openByRanges, RANGE_CHUNK_SIZE } from './rangeSource';

/** A file server that answers ranges as the asset protocol does, and logs what was asked. */
function server(size: number, { ranges = true, status = 200 } = {}) {
  const file = new Uint8Array(size);
  for (let i = 0; i < size; i++) file[i] = (i * 7) & 0xff;
  const asked: string[] = [];
  const fetchRange = vi.fn(async (_url: RequestInfo | URL, init?: RequestInit) => {
    const range = new Headers(init?.headers).get('range') ?? '';
    asked.push(range);
    if (status !== 200) return new Response(null, { status });
    const match = /^bytes=(\d+)-(\d+)$/.exec(range);
    if (!ranges || !match) return new Response(file.slice());
    const begin = Number(match[1]);
    const end = Math.min(Number(match[2]), size - 1);
    return new Response(file.slice(begin, end + 1), { status: 206, headers: { 'Content-Range': `bytes ${begin}-${end}/${size}` } });
  });
  return { file, asked, fetchRange: fetchRange as unknown as typeof fetch };
}

const same = (a: Uint8Array, b: Uint8Array) => Buffer.from(a).equals(Buffer.from(b));

class FakeTransport {
  received: [number, Uint8Array][] = [];
  requestDataRange(_begin: number, _end: number): void {}
  constructor(
    public length: number,
    public initialData: Uint8Array | null,
  ) {}
  onDataRange(begin: number, chunk: Uint8Array): void {
    this.received.push([begin, chunk]);
  }
}
const Transport = FakeTransport as never;

describe('openByRanges', () => {
  it('learns the length from the first range and then asks for exactly the ranges wanted', async () => {
    const size = FIRST_RANGE_SIZE * 3 + 100;
    const { file, asked, fetchRange } = server(size);
    const source = await openByRanges('http://127.0.0.1:1/s/book', Promise.resolve(Transport), fetchRange);
    if (!('range' in source)) throw new Error('expected a range source');
    const transport = source.range as unknown as FakeTransport;
    expect(transport.length).toBe(size);
    expect(same(transport.initialData!, file.subarray(0, FIRST_RANGE_SIZE))).toBe(true);
    expect(source).toMatchObject({ rangeChunkSize: RANGE_CHUNK_SIZE, disableAutoFetch: true, disableStream: true });

    transport.requestDataRange(size - 1000, size);
    await vi.waitFor(() => expect(transport.received).toHaveLength(1));
    const [begin, chunk] = transport.received[0];
    expect(begin).toBe(size - 1000);
    expect(same(chunk, file.subarray(size - 1000))).toBe(true);
    expect(asked).toEqual([`bytes=0-${FIRST_RANGE_SIZE - 1}`, `bytes=${size - 1000}-${size - 1}`]);
  });

  it.each([
    ['a book smaller than the first range', 5000, {}],
    ['a server that answers the whole file', FIRST_RANGE_SIZE * 2, { ranges: false }],
  ])('hands %s over as bytes', async (_case, size, options) => {
    const { file, asked, fetchRange } = server(size, options);
    const source = await openByRanges('http://127.0.0.1:1/s/book', Transport, fetchRange);
    expect('data' in source && same(source.data, file)).toBe(true);
    expect(asked).toHaveLength(1);
  });

  it('fails when the file cannot be read', async () => {
    const { fetchRange } = server(10, { status: 403 });
    await expect(openByRanges('http://127.0.0.1:1/s/book', Transport, fetchRange)).rejects.toThrow('status 403');
  });
});
