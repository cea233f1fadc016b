import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const transport = vi.hoisted(() => ({
  inShell: true,
  send: vi.fn<(url: string, init?: RequestInit) => Promise<Response>>(),
  invoke: vi.fn<(cmd: string, args?: Record<string, unknown>) => Promise<unknown>>(),
}));
vi.mock('./shellBridge', () => ({
  isVessa: () => transport.inShell,
  invoke: transport.invoke,
  httpFacilityFetch: transport.send,
}));

import { resetProxyDecisionForTests } from './adaptiveFetch';
import { setAccessTokenProvider, setOnAuthFailure } from './authHooks';
import { HttpError } from './httpError';
import { setChangeQueue, setLocalMirror, setReplayRunner, type MirrorChange, type PendingChangeInput } from './offlineStore';
import { getIsOnline, resetOnlineStateForTests } from './onlineState';
import { vessaFetch } from './wrappedFetch';

const API = 'http://127.0.0.1:4310';
const token = (claims: Record<string, unknown>, tag = 'sig') =>
  `h.${btoa(JSON.stringify(claims)).replace(/=+$/, '').replace(/\+/g, '-').replace(/\//g, '_')}.${tag}`;
const SAM = token({ sub: 'u1' });
const SAM_FRESH = token({ sub: 'u1' }, 'fresh');
const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

let mirrored: unknown[][];
const asRow = (change: MirrorChange): unknown[] =>
  change.kind === 'upsert'
    ? ['upsert', change.collection, change.record, change.userId]
    : change.kind === 'delete'
      ? ['delete', change.collection, change.id, change.userId]
      : ['appStates', change.items, change.userId];
let queued: PendingChangeInput[];
let replays: unknown[];
let authFailures: number;

beforeEach(() => {
  transport.inShell = true;
  transport.send.mockReset();
  transport.invoke.mockReset().mockResolvedValue(false);
  resetProxyDecisionForTests();
  resetOnlineStateForTests();
  mirrored = [];
  queued = [];
  replays = [];
  authFailures = 0;
  setLocalMirror({ apply: async (change) => void mirrored.push(asRow(change)) });
  setChangeQueue({
    enqueuePendingChange: async (change, mirror) => {
      queued.push(change);
      if (mirror) mirrored.push(asRow(mirror));
    },
  });
  setReplayRunner(async (options) => {
    replays.push({ userId: options.userId, limit: options.limit });
    return { attempted: 0, synced: 0, failed: 0 };
  });
  setOnAuthFailure(() => void authFailures++);
  setAccessTokenProvider(undefined);
});
afterEach(() => {
  setLocalMirror(undefined);
  setChangeQueue(undefined);
  setReplayRunner(undefined);
  setOnAuthFailure(undefined);
});

const save = (path: string, body: unknown, method = 'POST', auth = SAM) =>
  vessaFetch(`${API}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(auth ? { Authorization: `Bearer ${auth}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });

describe('an accepted change', () => {
  it.each([
    ['an add with its own id', '/api/v14/add/annotation', 'POST', { id: 'a1', text: 'x' }, { result: {} }, ['upsert', 'annotations', { id: 'a1', text: 'x' }, 'u1']],
    ['an add that the server names', '/api/v14/add/comment', 'POST', { text: 'x' }, { result: { id: 'srv' } }, ['upsert', 'comments', { id: 'srv', text: 'x' }, 'u1']],
    ['an update named by the URL', '/api/v14/update/bookmark?id=b9', 'PUT', { text: 'y' }, { result: {} }, ['upsert', 'bookmarks', { id: 'b9', text: 'y' }, 'u1']],
    ['a cloud update named by cloudId', '/api/v14/update/cloud?cloudId=c3', 'PUT', { name: 'n' }, { result: {} }, ['upsert', 'clouds', { id: 'c3', name: 'n' }, 'u1']],
    ['a delete by URL id', '/api/v14/delete/annotation?id=a1', 'DELETE', undefined, { result: {} }, ['delete', 'annotations', 'a1', 'u1']],
    ['a cloud delete by cloudId', '/api/v14/delete/cloud?cloudId=c2', 'DELETE', undefined, { result: {} }, ['delete', 'clouds', 'c2', 'u1']],
    ['an app-state batch', '/api/v14/update/app_state?currentDateMs=1', 'PUT', [{ tags: { realm: 'ViewState' } }], { result: {} }, ['appStates', [{ tags: { realm: 'ViewState' } }], 'u1']],
  ])('%s is mirrored, then replayed', async (_name, path, method, body, answer, expected) => {
    transport.send.mockResolvedValue(json(200, answer));
    const response = await save(path, body, method);
    expect(response.status).toBe(200);
    expect(mirrored).toEqual([expected]);
    expect(replays).toEqual([{ userId: 'u1', limit: 50 }]);
    expect(queued).toEqual([]);
  });

  it.each([
    ['an add without any id', '/api/v14/add/comment', { text: 'x' }],
    ['read statistics', '/api/v14/add/statistics', [{ page: 1 }]],
  ])('%s leaves the local copy alone', async (_name, path, body) => {
    transport.send.mockResolvedValue(json(200, { result: {} }));
    await save(path, body);
    expect(mirrored).toEqual([]);
  });

  it.each([
    ['error at the top', { error: 'Language filter' }, 'Language filter'],
    ['error inside result', { result: { error: 'Not yours' } }, 'Not yours'],
  ])('a 2xx answer with %s is a refusal: thrown, not mirrored, not queued', async (_name, answer, message) => {
    transport.send.mockResolvedValue(json(200, answer));
    const failure = save('/api/v14/add/annotation', { id: 'a1' });
    await expect(failure).rejects.toBeInstanceOf(HttpError);
    await expect(failure).rejects.toThrow(message);
    expect(mirrored).toEqual([]);
    expect(queued).toEqual([]);
    expect(replays).toEqual([]);
  });
});

describe('a refused change', () => {
  it('throws the server reason and is neither queued nor mirrored', async () => {
    transport.send.mockResolvedValue(json(400, { error: 'Text not allowed' }));
    const failure = save('/api/v14/add/annotation', { id: 'a1' });
    await expect(failure).rejects.toMatchObject({ name: 'HttpError', status: 400, message: 'Text not allowed', code: 'refused' });
    expect(queued).toEqual([]);
    expect(mirrored).toEqual([]);
    expect(getIsOnline()).toBe(true);
  });

  it('a 404 on a plain GET says the status when the body is empty', async () => {
    transport.send.mockResolvedValue(new Response('', { status: 404 }));
    await expect(vessaFetch(`${API}/api/qm/v14/notifications`)).rejects.toThrow('Request failed with status 404');
  });
});

describe('a 401 on a change', () => {
  it('is sent once more with a fresh token of the same user', async () => {
    setAccessTokenProvider(async () => SAM_FRESH);
    transport.send.mockResolvedValueOnce(json(401, { error: 'expired' })).mockResolvedValueOnce(json(200, { result: {} }));
    const response = await save('/api/v14/add/annotation', { id: 'a1' });
    expect(response.status).toBe(200);
    const retried = transport.send.mock.calls[1][1]?.headers as Record<string, string>;
    expect(retried.Authorization).toBe(`Bearer ${SAM_FRESH}`);
    expect(Object.keys(retried).filter((name) => name.toLowerCase() === 'authorization')).toHaveLength(1);
    expect(mirrored).toHaveLength(1);
    expect(authFailures).toBe(0);
  });

  it.each([
    ['the same token', async () => SAM],
    ['another user', async () => token({ sub: 'u2' })],
    ['no login', async () => undefined],
  ])('with %s tells sign-in and queues the change', async (_name, provider) => {
    setAccessTokenProvider(provider);
    transport.send.mockImplementation(async (url) => (url.includes('openid-configuration') ? new Response(null) : json(401, {})));
    const response = await save('/api/v14/update/annotation?id=a1', { id: 'a1' }, 'PUT');
    expect(await response.json()).toEqual({ queued: true, result: { id: 'a1' } });
    await vi.waitFor(() => expect(authFailures).toBe(1));
    expect(queued).toHaveLength(1);
  });

  it('on a request without a login is thrown and reported', async () => {
    transport.send.mockImplementation(async (url) => (url.includes('openid-configuration') ? new Response(null) : json(401, {})));
    await expect(save('/api/v14/add/annotation', { id: 'a1' }, 'POST', '')).rejects.toMatchObject({ status: 401 });
    await vi.waitFor(() => expect(authFailures).toBe(1));
    expect(queued).toEqual([]);
  });
});

describe('a change that cannot be sent', () => {
  it('is queued without its token, mirrored under a temporary id and answered as accepted', async () => {
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    const response = await save('/api/v14/add/comment', { text: 'offline' });
    const answer = await response.json();
    expect(answer.queued).toBe(true);
    expect(answer.result.id).toMatch(/^temp-\d+-[0-9a-z]{9}$/);
    expect(queued).toEqual([
      expect.objectContaining({
        userId: 'u1',
        method: 'POST',
        entityType: 'comment',
        entityId: answer.result.id,
        action: 'add',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ text: 'offline', id: answer.result.id }),
      }),
    ]);
    expect(mirrored).toEqual([['upsert', 'comments', { text: 'offline', id: answer.result.id }, 'u1']]);
  });

  it('is not reported as accepted when there is no outbox to keep it', async () => {
    setChangeQueue(undefined);
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(save('/api/v14/add/annotation', { id: 'a1' })).rejects.toThrow('Failed to fetch');
    expect(mirrored).toEqual([]);
  });

  it('a plain request rethrows the transport error', async () => {
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(vessaFetch(`${API}/api/qm/v14/notifications`)).rejects.toThrow('Failed to fetch');
  });
});

describe('the transport switch', () => {
  it('uses the web view fetch outside the shell and with useVessa false', async () => {
    const webView = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('ok'));
    transport.inShell = false;
    await vessaFetch(`${API}/x`);
    transport.inShell = true;
    await vessaFetch(`${API}/y`, { useVessa: false });
    expect(webView).toHaveBeenCalledTimes(2);
    expect(transport.send).not.toHaveBeenCalled();
    webView.mockRestore();
  });

  it('asks once whether to use the proxy transport; a rejection counts as no', async () => {
    transport.invoke.mockRejectedValue('Command should_use_proxy_fetch not found');
    transport.send.mockResolvedValue(json(200, { result: {} }));
    await vessaFetch(`${API}/a`);
    await vessaFetch(`${API}/b`);
    expect(transport.invoke.mock.calls.filter(([cmd]) => cmd === 'should_use_proxy_fetch')).toHaveLength(1);
    expect(transport.send).toHaveBeenCalledTimes(2);
  });

  it('sends through app_fetch when the shell says so, but keeps forms on the facility', async () => {
    transport.invoke.mockImplementation(async (cmd) =>
      cmd === 'should_use_proxy_fetch' ? true : { status: 201, headers: [['X-A', '1']], body_b64: btoa('{"result":{}}') },
    );
    transport.send.mockResolvedValue(json(200, {}));
    const response = await vessaFetch(`${API}/p`, { method: 'post', body: 'héllo' });
    expect(response.status).toBe(201);
    expect(response.headers.get('x-a')).toBe('1');
    const request = transport.invoke.mock.calls.find(([cmd]) => cmd === 'app_fetch')?.[1]?.request as Record<string, unknown>;
    expect(request).toMatchObject({ url: `${API}/p`, method: 'POST' });
    expect(new TextDecoder().decode(Uint8Array.from(atob(request.body_b64 as string), (c) => c.charCodeAt(0)))).toBe('héllo');
    await vessaFetch(`${API}/upload`, { method: 'POST', body: new FormData() });
    expect(transport.send).toHaveBeenCalledTimes(1);
  });
});
