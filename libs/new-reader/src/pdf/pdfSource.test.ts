import { describe, expect, it } from 'vitest';
import { pdfSource } from './pdfSource';
import { makePageLabels } from './makePageLabels';

describe('pdfSource', () => {
  it.each([
    ['no data', undefined],
    ['an empty URL', ''],
    ['an empty buffer', new ArrayBuffer(0)],
  ])('refuses %s', (_name, data) => {
    expect(pdfSource(data)).toEqual({ ok: false });
  });

  it('opens a URL by URL and hands bytes over as a copy', () => {
    expect(pdfSource('asset://localhost/book.pdf')).toEqual({ ok: true, source: { url: 'asset://localhost/book.pdf' } });
    const bytes = new Uint8Array([37, 80, 68, 70]);
    const answer = pdfSource(bytes);
    if (!answer.ok || !('data' in answer.source)) throw new Error('expected bytes');
    expect([...answer.source.data]).toEqual([37, 80, 68, 70]);
    expect(answer.source.data.buffer).not.toBe(bytes.buffer);
  });
});

describe('makePageLabels', () => {
  it('uses the document labels and falls back to page numbers', async () => {
    const labelled = { numPages: 3, getPageLabels: async () => ['i', 'ii', ''] };
    expect(await makePageLabels(labelled)).toEqual([
      { value: '1', label: 'i' },
      { value: '2', label: 'ii' },
      { value: '3', label: '3' },
    ]);
    const failing = { numPages: 2, getPageLabels: () => Promise.reject(new Error('broken')) };
    expect((await makePageLabels(failing)).map((l) => l.label)).toEqual(['1', '2']);
  });
});
