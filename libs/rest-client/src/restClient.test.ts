import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  addBearerToken,
  Auth,
  getApiv14,
  getErrorFromApiResponse,
  getJwtPayload,
  getNewapi,
  isJwtValid,
  setAccessToken,
  setApiKey,
  setApiv14Url,
  setClientId,
  setRefreshToken,
} from './index';

const base64url = (text: string) => Buffer.from(text).toString('base64url');
const tokenWith = (claims: Record<string, unknown>) => `${base64url('{"alg":"none"}')}.${base64url(JSON.stringify(claims))}.sig`;

describe('getJwtPayload', () => {
  it('decodes base64url parts that contain "-" and "_" and lack padding', () => {
    // These claims encode to a part with both "-" and "_" in it.
    const claims = { note: '>>>???~~~', exp: 1 };
    const token = tokenWith(claims);
    expect(token.split('.')[1]).toMatch(/[-_]/);
    expect(getJwtPayload(token)).toEqual(claims);
  });

  it.each(['not-a-token', 'a.%%%.c', `a.${base64url('"text"')}.c`])('fails on %s with "Invalid JWT" only', (token) => {
    expect(() => getJwtPayload(token)).toThrow(new Error('Invalid JWT'));
  });

  it('counts a token valid until 10 seconds before it expires', () => {
    const now = 1_000_000_000;
    expect(isJwtValid(tokenWith({ exp: now / 1000 + 11 }), now)).toBe(true);
    expect(isJwtValid(tokenWith({ exp: now / 1000 + 9 }), now)).toBe(false);
    expect(isJwtValid('garbage', now)).toBe(false);
  });
});

describe('the v14 client', () => {
  let server: Server;
  let seen: { url: string; headers: IncomingHttpHeaders }[] = [];
  let answer: { status: number; body: unknown } = { status: 200, body: { result: {} } };

  beforeAll(async () => {
    server = createServer((request, response) => {
      seen.push({ url: request.url ?? '', headers: request.headers });
      response.writeHead(answer.status, { 'Content-Type': 'application/json' });
      response.end(JSON.stringify(answer.body));
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    setApiv14Url(`http://127.0.0.1:${(server.address() as AddressInfo).port}/api/v14`);
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  it('sends the API key and the token, letting the caller override both', async () => {
    seen = [];
    setApiKey('11111111-2222-3333-4444-555555555555');
    setAccessToken('module-token');
    await getApiv14().get('/status');
    await getApiv14().get('/books', { params: { apiKey: 'mine' }, headers: { Authorization: 'Bearer other' } });
    expect(seen[0].url).toBe('/api/v14/status?apiKey=11111111-2222-3333-4444-555555555555');
    expect(seen[0].headers.authorization).toBe('Bearer module-token');
    expect(seen[0].headers.accept).toBe('application/json');
    expect(seen[1].url).toBe('/api/v14/books?apiKey=mine');
    expect(seen[1].headers.authorization).toBe('Bearer other');
    addBearerToken('common-token');
    setAccessToken(undefined);
    await getApiv14().get('/status');
    expect(seen[2].headers.authorization).toBe('Bearer common-token');
  });

  it("reads the server's reason from a failed answer", async () => {
    answer = { status: 400, body: { error: { message: 'Invalid request' } } };
    const first = await getApiv14().get('/x').catch((error: unknown) => error);
    answer = { status: 403, body: { result: { error: 'Operation is not permitted' } } };
    const second = await getApiv14().get('/x').catch((error: unknown) => error);
    expect(getErrorFromApiResponse(first)).toBe('Invalid request');
    expect(getErrorFromApiResponse(second)).toBe('Operation is not permitted');
    expect(getErrorFromApiResponse(new Error('no answer'))).toBe('no answer');
    answer = { status: 200, body: { result: {} } };
  });

  it('authenticates with the client id and keeps both tokens', async () => {
    const claims = { userId: 'u1', institution: 'i1', email: 'e@x', role: 'Student', clientId: 'c', exp: 9e9, iat: 1 };
    answer = { status: 200, body: { access_token: tokenWith(claims), refresh_token: 'r1' } };
    setClientId(undefined);
    await expect(Auth.authenticate('e@x', 'pw')).rejects.toThrow('Client id is not defined');
    setClientId('c');
    const result = await Auth.authenticate('e@x', 'pw');
    expect(result.decoded.userId).toBe('u1');
    expect(Auth.isAuthenticated()).toBe(true);
    answer = { status: 200, body: { error: 'Invalid username or password' } };
    await expect(Auth.authenticate('e@x', 'bad')).rejects.toThrow('Invalid username or password');
    answer = { status: 200, body: { result: {} } };
  });

  it('refuses an expired login without a refresh token', async () => {
    setAccessToken(undefined);
    await expect(Auth.assertAuthentication()).rejects.toThrow('Unauthorized - No access token found');
    setAccessToken(tokenWith({ exp: 1 }));
    setRefreshToken(undefined);
    await expect(Auth.assertAuthentication()).rejects.toThrow(/no refresh token found/);
  });

  it('refuses the v2 client before its base is set', () => {
    expect(() => getNewapi()).toThrow('Newapi client was accessed before the base URL was set.');
  });
});
