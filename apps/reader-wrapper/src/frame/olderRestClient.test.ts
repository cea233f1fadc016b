// @vitest-environment node
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { getApiv14 } from '@quillmere/rest-client';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { configureOlderRestClient, handTokenToOlderRestClient } from './olderRestClient';

describe('the older REST client in the frame', () => {
  let server: Server;
  const seen: Array<{ url: string; authorization: string | undefined }> = [];

  beforeAll(async () => {
    server = createServer((request, response) => {
      seen.push({ url: request.url ?? '', authorization: request.headers.authorization });
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end('{"result":{}}');
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    configureOlderRestClient(`http://127.0.0.1:${(server.address() as AddressInfo).port}`);
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  it('sends every renewed token with its next request, and none after sign-out', async () => {
    handTokenToOlderRestClient('first-token');
    await getApiv14().get('/status');
    handTokenToOlderRestClient('renewed-token');
    await getApiv14().get('/status');
    handTokenToOlderRestClient(null);
    await getApiv14().get('/status');
    expect(seen).toEqual([
      { url: '/api/v14/status', authorization: 'Bearer first-token' },
      { url: '/api/v14/status', authorization: 'Bearer renewed-token' },
      { url: '/api/v14/status', authorization: undefined },
    ]);
  });
});
