/** What a benchmark page records, in milliseconds since the navigation started. */
export interface EpubBench {
  bytesAt?: number;
  firstPageAt?: number;
  pagesAt?: number;
  pagesBytes?: number;
  findStartAt?: number;
  firstFoundAt?: number;
  searchEndAt?: number;
  matches?: number;
  peakHeap: number;
  error?: string;
}

declare global {
  interface Window {
    __epubBench: EpubBench;
    /** The page list the reader made, as it would save it. */
    __epubBenchPages?: string;
  }
}

/** Starts recording; the heap is sampled on every frame and every 20 ms. */
export function startBench(): EpubBench {
  const bench: EpubBench = { peakHeap: 0 };
  window.__epubBench = bench;
  const sample = () => {
    const used = (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? 0;
    if (used > bench.peakHeap) bench.peakHeap = used;
  };
  setInterval(sample, 20);
  const frame = () => {
    sample();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.addEventListener('error', (event) => (bench.error = String(event.message)));
  window.addEventListener('unhandledrejection', (event) => (bench.error ??= String(event.reason)));
  return bench;
}

export const query = new URLSearchParams(window.location.search);
export const WIDTH = 1200;
export const HEIGHT = 760;
