// What the browser benchmarks share: the production build of the reader's test page and the
// renderer's own viewer, a server for them on 127.0.0.1, Chromium, a watch for a drawn page and
// the summaries of the measurements.
import { execFileSync } from 'node:child_process';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.pdf': 'application/pdf',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
};

/** Builds the pages a benchmark's Vite config names into `outDir`, in one production build. */
export async function buildPages(configFile, outDir) {
  await build({ configFile, build: { outDir } });
}

/** Builds both pages (the reader's and the renderer's own viewer) into `outDir`, in one production build. */
export async function buildViewerPages(outDir) {
  await buildPages(fileURLToPath(new URL('../reader-open/vite.config.ts', import.meta.url)), outDir);
}

/** Answers a request for `bytes` of the given type, a byte range of it when one is asked for, as a file server does. */
export function serveBytes(request, response, bytes, type) {
  const headers = { 'Content-Type': type, 'Accept-Ranges': 'bytes' };
  const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? '');
  if (!range) {
    response.writeHead(200, { ...headers, 'Content-Length': bytes.byteLength });
    return response.end(bytes);
  }
  const start = Number(range[1]);
  const end = Math.min(range[2] ? Number(range[2]) : bytes.byteLength - 1, bytes.byteLength - 1);
  if (start >= bytes.byteLength || start > end) {
    response.writeHead(416, { 'Content-Range': `bytes */${bytes.byteLength}`, 'Content-Length': 0 });
    return response.end();
  }
  response.writeHead(206, { ...headers, 'Content-Range': `bytes ${start}-${end}/${bytes.byteLength}`, 'Content-Length': end - start + 1 });
  response.end(bytes.subarray(start, end + 1));
}

function respond(response, status) {
  response.writeHead(status, { 'Content-Length': 0 });
  response.end();
}

/**
 * Serves the built pages from `outDir`; `routes` maps exact paths to handlers of their own (a
 * book, say). Answers the server, listening on 127.0.0.1 on a free port.
 */
export function startSiteServer(outDir, routes = {}) {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url ?? '/', 'http://localhost');
    if (routes[url.pathname]) return routes[url.pathname](request, response);
    try {
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(outDir, path));
      if (!file.startsWith(outDir + sep)) return respond(response, 403);
      const info = await stat(file);
      if (!info.isFile()) return respond(response, 404);
      response.writeHead(200, {
        'Content-Type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream',
        'Content-Length': info.size,
      });
      createReadStream(file).pipe(response);
    } catch {
      respond(response, 404);
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/** Debian's Chromium, headless; as root without its sandbox, which refuses to start as root. */
export async function launchChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath,
    headless: true,
    // Without it, performance.memory is rounded into coarse buckets.
    args: ['--enable-precise-memory-info', ...(asRoot ? ['--no-sandbox'] : [])],
  });
}

/**
 * Runs in the page (from before its first script, or installed later): watches the document
 * with a MutationObserver and on every animation frame for `selector`, a page view's canvas,
 * which the page view inserts only once it holds a drawing. Records in window.__openBench when
 * it appeared (performance.now()), when the first click after installing came, and the largest
 * JS heap of the main thread seen until the canvas.
 */
export function watchForCanvas(selector) {
  const result = { canvasAt: null, tapAt: null, peakHeap: 0 };
  window.__openBench = result;
  document.addEventListener(
    'click',
    () => {
      result.tapAt ??= performance.now();
    },
    { capture: true, once: true },
  );
  const sampleHeap = () => {
    const used = performance.memory?.usedJSHeapSize ?? 0;
    if (used > result.peakHeap) result.peakHeap = used;
  };
  const check = () => {
    sampleHeap();
    if (result.canvasAt === null && document.querySelector(selector)) {
      result.canvasAt = performance.now();
      observer.disconnect();
    }
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true });
  const onFrame = () => {
    check();
    if (result.canvasAt === null) requestAnimationFrame(onFrame);
  };
  requestAnimationFrame(onFrame);
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
export const ms = (value) => `${value.toFixed(0)} ms`;
export const mib = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
export const summary = (values, format) =>
  values.length === 0 ? '–' : `${format(median(values))} (${format(Math.min(...values))} – ${format(Math.max(...values))})`;
