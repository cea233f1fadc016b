import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, describe, it } from 'node:test';
import { FIXTURE_FILES } from '../src/fixtures/index.ts';
import { startPlatform, type Platform } from '../src/platform.ts';

let platform: Platform;
let pdf: Buffer;
before(async () => {
  platform = await startPlatform();
  pdf = Buffer.from(await (await fetch(`${platform.urls.content}/books/${FIXTURE_FILES.demoPdf}`)).arrayBuffer());
});
after(() => platform.stop());

const url = (path: string) => `${platform.urls.content}${path}`;
const BOOK = `/books/${FIXTURE_FILES.demoPdf}`;

/** A raw GET, so the test sees the headers exactly as sent and can stop reading at will. */
function get(path: string, headers: Record<string, string> = {}): Promise<http.IncomingMessage> {
  return new Promise((resolve, reject) => http.get(url(path), { headers }, resolve).on('error', reject));
}

describe('content host', () => {
  it('serves a stand-in content manager at "/" that posts READY and HOME as Base64 JSON text', async () => {
    const res = await fetch(url('/?version=web&platform=android'));
    assert.equal(res.status, 200);
    assert.match(res.headers.get('content-type') ?? '', /^text\/html/);
    const page = await res.text();
    assert.match(page, /send\('READY'\)/);
    assert.match(page, /send\('HOME'\)/);
    assert.match(page, /btoa\(/);
    // Only what the parent window posts is listed.
    assert.match(page, /event\.source !== parent/);
  });

  it('serves the seeded books by the URLs in their records, with length and type', async () => {
    for (const book of platform.store().all('books')) {
      const res = await fetch(String(book.downloadURI));
      assert.equal(res.status, 200, String(book.title));
      const body = Buffer.from(await res.arrayBuffer());
      assert.equal(Number(res.headers.get('content-length')), body.length);
    }
    const res = await fetch(url(BOOK), { method: 'HEAD' });
    assert.equal(res.headers.get('content-type'), 'application/pdf');
    assert.equal(res.headers.get('accept-ranges'), 'bytes');
  });

  it('answers byte ranges, and 416 for one beyond the end', async () => {
    const cases: [string, number, number][] = [
      ['bytes=0-99', 0, 99],
      ['bytes=100-', 100, pdf.length - 1],
      ['bytes=-50', pdf.length - 50, pdf.length - 1],
    ];
    for (const [range, start, end] of cases) {
      const res = await fetch(url(BOOK), { headers: { range } });
      assert.equal(res.status, 206, range);
      assert.equal(res.headers.get('content-range'), `bytes ${start}-${end}/${pdf.length}`, range);
      assert.deepEqual(Buffer.from(await res.arrayBuffer()), pdf.subarray(start, end + 1), range);
    }
    const beyond = await fetch(url(BOOK), { headers: { range: `bytes=${pdf.length}-` } });
    assert.equal(beyond.status, 416);
  });

  it('sends one file under a URL that ends in another name under /as/', async () => {
    const numbered = await fetch(url(`/books/${FIXTURE_FILES.numberedPdf}`));
    const renamed = await fetch(url(`/as/${FIXTURE_FILES.numberedPdf}${BOOK}`));
    assert.equal(renamed.status, 200);
    assert.deepEqual(Buffer.from(await renamed.arrayBuffer()), Buffer.from(await numbered.arrayBuffer()));
    assert.equal((await fetch(url(`/as/missing.pdf${BOOK}`))).status, 404);
  });

  it('sends without a length under /nolength/', async () => {
    const res = await get(`/nolength${BOOK}`);
    assert.equal(res.headers['content-length'], undefined);
    assert.equal(res.headers['transfer-encoding'], 'chunked');
    const chunks: Buffer[] = [];
    for await (const c of res) chunks.push(c as Buffer);
    assert.deepEqual(Buffer.concat(chunks), pdf);
  });

  it('paces the body under /throttle/ and stops mid-body under /stall/', async () => {
    const started = Date.now();
    const paced = await fetch(url(`/throttle/20000/media/${FIXTURE_FILES.toneWav}`));
    const tone = Buffer.from(await paced.arrayBuffer());
    // 32044 bytes at 20000 bytes per second take well over a second.
    assert.ok(Date.now() - started >= 1000, `took ${Date.now() - started} ms`);
    assert.equal(tone.length, Number(paced.headers.get('content-length')));

    const res = await get(`/stall/1000${BOOK}`);
    assert.equal(Number(res.headers['content-length']), pdf.length);
    let received = 0;
    res.on('data', (c: Buffer) => (received += c.length));
    await new Promise((r) => setTimeout(r, 400));
    assert.equal(received, 1000);
    assert.equal(res.complete, false);
    res.destroy();
  });

  it('answers a scripted status and 404 for an unknown file', async () => {
    for (const status of [404, 500, 204, 203]) {
      assert.equal((await fetch(url(`/status/${status}/broken.pdf`))).status, status);
    }
    assert.equal((await fetch(url('/books/missing.pdf'))).status, 404);
    // An escaped slash must not reach another folder once decoded.
    const escaped = await get(`/books/..%2Fmedia%2F${FIXTURE_FILES.toneWav}`);
    escaped.resume();
    assert.equal(escaped.statusCode, 404);
  });
});
