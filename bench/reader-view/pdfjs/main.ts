import * as pdfjsLib from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

// The renderer alone: the same book by URL, and the text content of the same pages, one after
// the other, as the reader asks for them.
pdfjsLib.GlobalWorkerOptions.workerSrc = workerUrl;
const query = new URLSearchParams(window.location.search);
const src = query.get('src') ?? '';
const pages = (query.get('pages') ?? '').split(',').map(Number);

declare global {
  interface Window {
    __textBench: { documentAt?: number; allTextAt?: number; perPage?: { page: number; ms: number }[]; error?: string };
  }
}
window.__textBench = {};

pdfjsLib.getDocument({ url: src, isEvalSupported: false }).promise.then(
  async (doc) => {
    window.__textBench.documentAt = performance.now();
    const perPage: { page: number; ms: number }[] = [];
    for (const page of pages) {
      const start = performance.now();
      await (await doc.getPage(page)).getTextContent();
      perPage.push({ page, ms: performance.now() - start });
    }
    window.__textBench.allTextAt = performance.now();
    window.__textBench.perPage = perPage;
  },
  (error: unknown) => {
    window.__textBench.error = String(error);
  },
);
