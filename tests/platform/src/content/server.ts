import type http from 'node:http';
import { applyCors, escapeHtml, sleep } from '../http-util.ts';

const CONTENT_TYPES: Record<string, string> = {
  pdf: 'application/pdf',
  epub: 'application/epub+zip',
  wav: 'audio/wav',
  svg: 'image/svg+xml',
  png: 'image/png',
  webm: 'video/webm',
};

const contentType = (name: string) => CONTENT_TYPES[name.split('.').pop()!.toLowerCase()] ?? 'application/octet-stream';

/**
 * A stand-in for the platform's content-manager app: it tells its parent it is ready, lists each
 * message it receives (type and the size of its payload), and its button asks to go home.
 * Messages to the parent are Base64 JSON text, as the real app sends them.
 */
export const CONTENT_MANAGER_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Content manager</title>
<style>body{font-family:Lato,'DejaVu Sans',sans-serif;margin:24px;color:#1f2937}h1{font-size:20px}
button{font:inherit;padding:6px 14px;border-radius:6px;border:1px solid #0056a4;background:#0056a4;color:#fff}
li{font-family:monospace;font-size:13px}</style></head>
<body><h1>Content manager</h1><p>A stand-in of the platform's content manager.</p>
<button type="button" id="home">Home</button>
<h2 style="font-size:16px">Received</h2><ol id="received"></ol>
<script>
const send = (type, payload) => {
  const bytes = new TextEncoder().encode(JSON.stringify({ type, payload }));
  parent.postMessage(btoa(String.fromCharCode(...bytes)), '*');
};
window.received = [];
window.addEventListener('message', (event) => {
  if (event.source !== parent || !event.data || typeof event.data.type !== 'string') return;
  window.received.push(event.data);
  const size = Array.isArray(event.data.payload) ? event.data.payload.length : event.data.payload ? 1 : 0;
  const item = document.createElement('li');
  item.textContent = event.data.type + ' (' + size + ')';
  document.getElementById('received').append(item);
});
document.getElementById('home').addEventListener('click', () => send('HOME'));
send('READY');
</script></body></html>
`;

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

/** What a generated cover shows of its book. */
export interface CoverText {
  title: string;
  author?: string;
}

/** Breaks a title into lines of about `width` characters, at spaces where it can. */
function coverLines(title: string, width: number): string[] {
  const lines: string[] = [];
  for (const word of title.split(/\s+/).filter(Boolean)) {
    const last = lines.at(-1);
    if (last !== undefined && last.length + 1 + word.length <= width) lines[lines.length - 1] = `${last} ${word}`;
    else lines.push(word);
  }
  return lines.slice(0, 5);
}

/**
 * A book cover drawn from the id's colour and the book's title and author, so that a demo
 * school's shelves look like shelves; an id without a book shows the end of the id instead.
 */
export function coverSvg(id: string, text?: CoverText): string {
  // Steps of the golden angle, so that ids one apart get colours far apart.
  const hue = (parseInt(id.slice(-4), 16) * 137) % 360;
  const lines = coverLines(text?.title ?? id.slice(-6), 12);
  const firstLine = 150 - ((lines.length - 1) * 38) / 2;
  const title = lines
    .map((line, i) => `<text x="150" y="${firstLine + i * 38}" font-size="32" font-weight="700" text-anchor="middle" fill="#fff">${escapeHtml(line)}</text>`)
    .join('');
  const author = text?.author
    ? `<text x="150" y="352" font-size="18" text-anchor="middle" fill="#fff" fill-opacity="0.85">${escapeHtml(text.author)}</text>`
    : '';
  return `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400" viewBox="0 0 300 400" font-family="Lato, 'DejaVu Sans', sans-serif">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="hsl(${hue} 55% 50%)"/><stop offset="1" stop-color="hsl(${hue} 60% 32%)"/></linearGradient></defs>
<rect width="300" height="400" fill="url(#g)"/><rect x="0" y="0" width="14" height="400" fill="#000" fill-opacity="0.18"/>
<rect x="40" y="300" width="220" height="2" fill="#fff" fill-opacity="0.6"/>${title}${author}</svg>`;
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
 * speech recordings under "/speech/", "/status/<code>/..." for an answer with that status, and
 * generated covers under "/covers/".
 * "/as/<file>/books/<name>" sends the file <file> under another URL whose last segment is <name>,
 * as two books in different folders can end alike.
 */
export function createContentHandler(
  files: () => ReadonlyMap<string, Buffer>,
  coverText: (id: string) => CoverText | undefined = () => undefined,
  uploaded: (name: string) => { bytes: Buffer; mimeType: string } | undefined = () => undefined,
  speech: (name: string) => Buffer | undefined = () => undefined,
) {
  return async (req: http.IncomingMessage, res: http.ServerResponse): Promise<void> => {
    if (applyCors(req, res)) return;
    const segments = new URL(req.url ?? '/', 'http://content.invalid').pathname.split('/').filter(Boolean).map(decodeURIComponent);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    if (segments.length === 0) {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': Buffer.byteLength(CONTENT_MANAGER_PAGE) });
      res.end(req.method === 'HEAD' ? undefined : CONTENT_MANAGER_PAGE);
      return;
    }
    if (segments[0] === 'status' && /^\d{3}$/.test(segments[1] ?? '')) {
      const status = Number(segments[1]);
      const text = `Status ${status} from the content host\n`;
      res.writeHead(status, status === 204 || status === 304 ? {} : { 'Content-Type': 'text/plain', 'Content-Length': Buffer.byteLength(text) });
      res.end(status === 204 || status === 304 || req.method === 'HEAD' ? undefined : text);
      return;
    }
    if (segments[0] === 'uploads' && segments.length === 2) {
      const upload = uploaded(segments[1]);
      if (upload) return send(req, res, upload.bytes, upload.mimeType, { kind: 'plain' });
    }
    if (segments[0] === 'covers' && segments.length === 2 && segments[1].endsWith('.svg')) {
      const id = segments[1].slice(0, -4);
      return send(req, res, Buffer.from(coverSvg(id, coverText(id))), 'image/svg+xml', { kind: 'plain' });
    }
    let mode: Mode = { kind: 'plain' };
    let rest = segments;
    let served: string | undefined;
    if (segments[0] === 'as' && segments.length === 4) {
      served = segments[1];
      rest = segments.slice(2);
    }
    if (segments[0] === 'nolength') {
      mode = { kind: 'nolength' };
      rest = segments.slice(1);
    } else if ((segments[0] === 'throttle' || segments[0] === 'stall') && /^\d+$/.test(segments[1] ?? '')) {
      const n = Number(segments[1]);
      mode = segments[0] === 'throttle' ? { kind: 'throttle', bytesPerSecond: Math.max(1, n) } : { kind: 'stall', afterBytes: n };
      rest = segments.slice(2);
    }
    if (rest.length === 2 && rest[0] === 'speech') {
      const clip = speech(rest[1]);
      if (clip) return send(req, res, clip, 'audio/wav', mode);
    }
    const file = rest.length === 2 && (rest[0] === 'books' || rest[0] === 'media') ? files().get(served ?? rest[1]) : undefined;
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('Not found\n');
      return;
    }
    return send(req, res, file, contentType(rest[1]), mode);
  };
}
