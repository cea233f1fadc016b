import type http from 'node:http';
import { applyCors, escapeHtml, sleep } from '../http-util.ts';

const CONTENT_TYPES: Record<string, string> = {
  pdf: 'application/pdf',
  epub: 'application/epub+zip',
  wav: 'audio/wav',
  svg: 'image/svg+xml',
};

const contentType = (name: string) => CONTENT_TYPES[name.split('.').pop()!.toLowerCase()] ?? 'application/octet-stream';

/** How a file is sent: whole, without a length, paced, or cut off after some bytes. */
type Mode = { kind: 'plain' } | { kind: 'nolength' } | { kind: 'throttle'; bytesPerSecond: number } | { kind: 'stall'; afterBytes: number };

const CHUNK = 8192;

/** Parses "bytes=a-b", "bytes=a-" and "bytes=-n"; answers null for a range it cannot satisfy. */
export function parseRange(header: string, size: number): { start: number; end: number } | null | undefined {
  const match = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!match || (match[1] === '' && match[2] === '')) return undefined; // not a single range: send it all
  let start: number;
  let end: number;
  if (match[1] === '') {
    start = Math.max(0, size - Number(match[2]));
    end = size - 1;
  } else {
    start = Number(match[1]);
    end = match[2] === '' ? size - 1 : Math.min(Number(match[2]), size - 1);
  }
  return start > end || start >= size ? null : { start, end };
}

function coverSvg(id: string): string {
  const hue = parseInt(id.slice(-4), 16) % 360;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400" viewBox="0 0 300 400">
<rect width="300" height="400" fill="hsl(${hue} 60% 45%)"/><text x="150" y="200" font-size="24" text-anchor="middle" fill="#fff">${escapeHtml(id.slice(-6))}</text></svg>`;
}

async function send(req: http.IncomingMessage, res: http.ServerResponse, bytes: Buffer, type: string, mode: Mode) {
  const headers: Record<string, string | number> = { 'Content-Type': type };
  let body = bytes;
  let status = 200;
  if (mode.kind === 'nolength') {
    // Chunked transfer, so the client cannot know the length in advance (no progress percentage).
    res.writeHead(200, headers);
  } else {
    headers['Accept-Ranges'] = 'bytes';
    const range = req.headers.range === undefined ? undefined : parseRange(req.headers.range, bytes.length);
    if (range === null) {
      res.writeHead(416, { 'Content-Range': `bytes */${bytes.length}` });
      res.end();
      return;
    }
    if (range) {
      status = 206;
      body = bytes.subarray(range.start, range.end + 1);
      headers['Content-Range'] = `bytes ${range.start}-${range.end}/${bytes.length}`;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(status, headers);
  }
  if (req.method === 'HEAD') {
    res.end();
    return;
  }

  if (mode.kind === 'stall') {
    // Sends the first bytes and then nothing more, keeping the connection open, as a server that
    // hangs mid-transfer does; the client's read time-out or a cancel has to end it.
    res.write(body.subarray(0, mode.afterBytes));
    return;
  }
  if (mode.kind === 'throttle') {
    const chunk = Math.max(1, Math.min(CHUNK, Math.floor(mode.bytesPerSecond / 10)));
    for (let offset = 0; offset < body.length && !res.destroyed; offset += chunk) {
      res.write(body.subarray(offset, offset + chunk));
      await sleep((chunk / mode.bytesPerSecond) * 1000);
    }
    res.end();
    return;
  }
  for (let offset = 0; offset < body.length; offset += CHUNK) res.write(body.subarray(offset, offset + CHUNK));
  res.end();
}

/**
 * The content host: book and media files under "/books/" and "/media/", with path prefixes that
 * change how they are sent ("/nolength/", "/throttle/<bytes per second>/", "/stall/<bytes>/"),
 * "/status/<code>/..." for an answer with that status, and generated covers under "/covers/".
 */
export function createContentHandler(files: () => ReadonlyMap<string, Buffer>) {
  return async (req: http.IncomingMessage, res: http.ServerResponse): Promise<void> => {
    if (applyCors(req, res)) return;
    const segments = new URL(req.url ?? '/', 'http://content.invalid').pathname.split('/').filter(Boolean).map(decodeURIComponent);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    if (segments[0] === 'status' && /^\d{3}$/.test(segments[1] ?? '')) {
      const status = Number(segments[1]);
      const text = `Status ${status} from the content host\n`;
      res.writeHead(status, status === 204 || status === 304 ? {} : { 'Content-Type': 'text/plain', 'Content-Length': Buffer.byteLength(text) });
      res.end(status === 204 || status === 304 || req.method === 'HEAD' ? undefined : text);
      return;
    }
    if (segments[0] === 'covers' && segments.length === 2 && segments[1].endsWith('.svg')) {
      return send(req, res, Buffer.from(coverSvg(segments[1].slice(0, -4))), 'image/svg+xml', { kind: 'plain' });
    }
    let mode: Mode = { kind: 'plain' };
    let rest = segments;
    if (segments[0] === 'nolength') {
      mode = { kind: 'nolength' };
      rest = segments.slice(1);
    } else if ((segments[0] === 'throttle' || segments[0] === 'stall') && /^\d+$/.test(segments[1] ?? '')) {
      const n = Number(segments[1]);
      mode = segments[0] === 'throttle' ? { kind: 'throttle', bytesPerSecond: Math.max(1, n) } : { kind: 'stall', afterBytes: n };
      rest = segments.slice(2);
    }
    const file = rest.length === 2 && (rest[0] === 'books' || rest[0] === 'media') ? files().get(rest[1]) : undefined;
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('Not found\n');
      return;
    }
    return send(req, res, file, contentType(rest[1]), mode);
  };
}
