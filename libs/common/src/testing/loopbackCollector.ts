import { createServer, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { gunzipSync } from 'node:zlib';

export interface CollectedRequest {
  method: string;
  path: string;
  /** The body as text, after undoing gzip or base64 form encoding. */
  body: string;
}

export interface CollectedEvent {
  event: string;
  properties: Record<string, unknown>;
  /** Person properties that an identify call sets. */
  $set?: Record<string, unknown>;
}

export interface LoopbackCollector {
  origin: string;
  requests: CollectedRequest[];
  /** Analytics events (name and properties) found in the collected batches. */
  events(): CollectedEvent[];
  /** Error-reporting events found in the collected envelopes. */
  errorReports(): Record<string, unknown>[];
  close(): Promise<void>;
}

function decodeBody(request: IncomingMessage, raw: Buffer): string {
  const url = new URL(request.url ?? '/', 'http://127.0.0.1');
  // The analytics client gzips without saying so in the address or a header before the service
  // has told it which compressions it takes: such a body is known by gzip's own first bytes.
  const gzipped =
    request.headers['content-encoding'] === 'gzip' ||
    url.searchParams.get('compression') === 'gzip-js' ||
    (raw[0] === 0x1f && raw[1] === 0x8b);
  let text = gzipped ? gunzipSync(raw).toString('utf8') : raw.toString('utf8');
  if (text.startsWith('data=')) {
    text = Buffer.from(decodeURIComponent(text.slice(5)), 'base64').toString('utf8');
  }
  return text;
}

function parseJsonLines(text: string): unknown[] {
  return text
    .split('\n')
    .filter((line) => line.trim())
    .flatMap((line) => {
      try {
        return [JSON.parse(line)];
      } catch {
        return [];
      }
    });
}

/**
 * A stand-in for the analytics and error-reporting services on 127.0.0.1: it
 * records every request, answers feature-flag requests with the given flags,
 * and allows the cross-origin requests that a page makes.
 */
export async function startLoopbackCollector(flags: Record<string, boolean> = {}): Promise<LoopbackCollector> {
  const requests: CollectedRequest[] = [];
  const server: Server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname;
      response.setHeader('Access-Control-Allow-Origin', request.headers.origin ?? '*');
      response.setHeader('Access-Control-Allow-Headers', request.headers['access-control-request-headers'] ?? '*');
      response.setHeader('Access-Control-Allow-Methods', 'GET, POST, OPTIONS');
      if (request.method === 'OPTIONS') {
        response.writeHead(204).end();
        return;
      }
      requests.push({ method: request.method ?? 'GET', path, body: decodeBody(request, Buffer.concat(chunks)) });
      const answer = path.startsWith('/flags') || path.startsWith('/decide')
        ? {
            featureFlags: flags,
            flags: Object.fromEntries(Object.entries(flags).map(([key, enabled]) => [key, { key, enabled }])),
            featureFlagPayloads: {},
            errorsWhileComputingFlags: false,
          }
        : { status: 1 };
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(answer));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;

  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    events() {
      return requests
        .filter((r) => !r.path.includes('/envelope') && !r.path.startsWith('/flags') && r.body)
        .flatMap((r) => {
          try {
            const parsed = JSON.parse(r.body) as unknown;
            const batch = Array.isArray(parsed) ? parsed : ((parsed as { batch?: unknown[] }).batch ?? [parsed]);
            return batch as CollectedEvent[];
          } catch {
            return [];
          }
        });
    },
    errorReports() {
      return requests
        .filter((r) => r.path.includes('/envelope'))
        .flatMap((r) => parseJsonLines(r.body) as Record<string, unknown>[])
        .filter((item) => 'exception' in item);
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
