// A stand-in for the feedback service on loopback: it answers POST /add-feedback, with CORS for
// the program's page and browser origins, records what it was sent, and can be told to fail.

import { createServer } from 'node:http';

const ALLOWED_ORIGINS = new Set(['vessa://localhost', 'http://localhost:4200', 'http://127.0.0.1:4200']);

export async function startFeedbackService() {
  const received = [];
  let failWith = 0;
  const server = createServer((request, response) => {
    const origin = request.headers.origin;
    if (origin && ALLOWED_ORIGINS.has(origin)) {
      response.setHeader('Access-Control-Allow-Origin', origin);
      response.setHeader('Vary', 'Origin');
    }
    if (request.method === 'OPTIONS') {
      response.setHeader('Access-Control-Allow-Methods', 'POST');
      response.setHeader('Access-Control-Allow-Headers', 'Content-Type');
      response.writeHead(204).end();
      return;
    }
    if (request.method !== 'POST' || request.url !== '/add-feedback') {
      response.writeHead(404).end();
      return;
    }
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      const text = Buffer.concat(chunks).toString('utf8');
      let body;
      try {
        body = JSON.parse(text);
      } catch {
        body = undefined;
      }
      received.push({ origin, body, status: failWith || 200 });
      if (failWith) response.writeHead(failWith, { 'content-type': 'application/json' }).end('{"error":"unavailable"}');
      else response.writeHead(200, { 'content-type': 'application/json' }).end('{"ok":true}');
    });
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    /** What reached the service, in order: the request's Origin header, its parsed body and the answer's status. */
    received,
    /** From now on every post is answered with `status` (0: accepted again). */
    fail(status) {
      failWith = status;
    },
    close: () => new Promise((closed) => server.close(closed)),
  };
}
