import http from 'node:http';
import https from 'node:https';
import type { AddressInfo } from 'node:net';

export type Handler = (req: http.IncomingMessage, res: http.ServerResponse) => void | Promise<void>;

export interface RunningServer {
  server: http.Server;
  port: number;
  close(): Promise<void>;
}

/** Starts an HTTP server on loopback, or HTTPS with `tls`; port 0 picks a free port. */
export async function listen(port: number, handler: Handler, tls?: { key: Buffer; cert: Buffer }): Promise<RunningServer> {
  const respond = (req: http.IncomingMessage, res: http.ServerResponse) => {
    Promise.resolve(handler(req, res)).catch((err: unknown) => {
      // A handler that throws must still answer, or the client would wait for its read time-out.
      if (!res.headersSent) sendJson(res, 500, { error: err instanceof Error ? err.message : String(err) });
      else res.destroy();
    });
  };
  const server: http.Server = tls ? https.createServer(tls, respond) : http.createServer(respond);
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve());
  });
  return {
    server,
    port: (server.address() as AddressInfo).port,
    close: () =>
      new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}

/** Reads the whole body; a body the fault rules already read is kept on `req.body`. */
export async function readBody(req: http.IncomingMessage): Promise<Buffer> {
  const early = (req as http.IncomingMessage & { body?: Buffer }).body;
  if (Buffer.isBuffer(early)) return early;
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

export async function readJson(req: http.IncomingMessage): Promise<unknown> {
  const body = await readBody(req);
  if (body.length === 0) return undefined;
  return JSON.parse(body.toString('utf8'));
}

export function sendJson(res: http.ServerResponse, status: number, payload: unknown): void {
  const text = JSON.stringify(payload);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

export function sendHtml(res: http.ServerResponse, status: number, html: string): void {
  res.writeHead(status, { 'Content-Type': 'text/html; charset=utf-8', 'Content-Length': Buffer.byteLength(html) });
  res.end(html);
}

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Origins that may call the platform from a page: the shell's application scheme, and any
 * loopback web origin, which is where the web client runs in browser tests and development.
 */
export function isAllowedOrigin(origin: string | undefined, extra: readonly string[] = []): boolean {
  if (!origin) return false;
  if (origin === 'vessa://localhost' || extra.includes(origin)) return true;
  return /^https?:\/\/(localhost|127\.0\.0\.1)(:\d+)?$/.test(origin);
}

/** A browser's CORS preflight: OPTIONS asking whether a cross-origin request may be sent. */
export function isPreflight(req: http.IncomingMessage): boolean {
  return req.method === 'OPTIONS' && req.headers['access-control-request-method'] !== undefined;
}

/** Sets the CORS headers of an ordinary answer for an allowed origin. */
export function setCorsHeaders(req: http.IncomingMessage, res: http.ServerResponse, extra: readonly string[] = []): void {
  const origin = req.headers.origin;
  if (isAllowedOrigin(origin, extra)) {
    res.setHeader('Access-Control-Allow-Origin', origin!);
    res.setHeader('Vary', 'Origin');
    res.setHeader('Access-Control-Expose-Headers', 'Content-Length, Content-Range, Content-Type');
  }
}

/** Adds CORS headers for an allowed origin; answers a preflight and returns true when it did. */
export function applyCors(req: http.IncomingMessage, res: http.ServerResponse, extra: readonly string[] = []): boolean {
  const origin = req.headers.origin;
  setCorsHeaders(req, res, extra);
  if (isPreflight(req)) {
    if (isAllowedOrigin(origin, extra)) {
      res.setHeader('Access-Control-Allow-Methods', 'GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS');
      res.setHeader(
        'Access-Control-Allow-Headers',
        req.headers['access-control-request-headers'] ?? 'Authorization, Content-Type',
      );
      res.setHeader('Access-Control-Max-Age', '600');
    }
    res.writeHead(204);
    res.end();
    return true;
  }
  return false;
}
