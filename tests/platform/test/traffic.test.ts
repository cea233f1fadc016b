import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startPlatform, type Platform } from '../src/platform.ts';
import { api, signIn, student } from './helpers.ts';

let platform: Platform;
let token: string;
before(async () => {
  platform = await startPlatform();
  token = (await signIn(platform, student(platform))).access_token;
});
after(() => platform.stop());
beforeEach(() => platform.reset());

const PATH = '/api/v14/user_scope_params';
const call = () => api(platform, token, 'GET', PATH);

describe('fault scripting', () => {
  it('answers the scripted forms, then the real answer once the count is used up', async () => {
    const cases = [
      { action: { kind: 'status', status: 503 }, expect: (r: Awaited<ReturnType<typeof call>>) => assert.equal(r.status, 503) },
      { action: { kind: 'html' }, expect: (r: Awaited<ReturnType<typeof call>>) => { assert.equal(r.status, 200); assert.match(r.headers.get('content-type')!, /text\/html/); } },
      { action: { kind: 'error200', error: 'nope' }, expect: (r: Awaited<ReturnType<typeof call>>) => assert.deepEqual([r.status, r.json], [200, { error: 'nope' }]) },
      { action: { kind: 'error200', error: 'nope', inResult: true }, expect: (r: Awaited<ReturnType<typeof call>>) => assert.deepEqual(r.json, { result: { error: 'nope' } }) },
    ] as const;
    for (const { action, expect } of cases) {
      platform.faults.add({ server: 'api', path: PATH, action, times: 2 });
      expect(await call());
      expect(await call());
      assert.deepEqual((await call()).json, { result: {} }, `${action.kind} retires after two answers`);
    }
  });

  it('drops the connection, delays, and matches by method and path prefix', async () => {
    platform.faults.add({ server: 'api', path: '/api/v14/*', method: 'GET', action: { kind: 'drop' }, times: 1 });
    await assert.rejects(call());
    assert.equal((await call()).status, 200);

    platform.faults.add({ server: 'api', path: PATH, action: { kind: 'delay', ms: 250 } });
    const started = Date.now();
    assert.equal((await call()).status, 200);
    assert.ok(Date.now() - started >= 240);

    platform.faults.clear();
    platform.faults.add({ server: 'api', path: PATH, method: 'POST', action: { kind: 'status', status: 500 } });
    assert.equal((await call()).status, 200, 'a POST-only rule leaves GET alone');

    // A rule on the body reads it first; the API must still find the body it was sent.
    platform.faults.add({ server: 'api', path: '/api/v14/add/*', bodyIncludes: '"name":"Refused"', action: { kind: 'status', status: 400 } });
    const add = (name: string) => api(platform, token, 'POST', '/api/v14/add/cloud', { name });
    assert.equal((await add('Refused')).status, 400);
    const accepted = await add('Accepted');
    assert.equal(accepted.status, 200);
    assert.equal(platform.store().get('clouds', accepted.json.result.id)!.name, 'Accepted');
  });
});

describe('faults that lose the answer of a change the server made', () => {
  const ADD = '/api/v14/add/bookmark';
  const bookmark = (id: string) => ({ id, bookId: '65a0000000000000000000d1', location: '2', text: 'kept' });

  it('applyThenDrop keeps the change and closes the connection without an answer', async () => {
    platform.faults.add({ server: 'api', path: ADD, action: { kind: 'applyThenDrop' }, times: 1 });
    await assert.rejects(api(platform, token, 'POST', ADD, bookmark('aaaaaaaaaaaaaaaaaaaaaa01')));
    assert.equal(platform.store().get('bookmarks', 'aaaaaaaaaaaaaaaaaaaaaa01')?.text, 'kept');
  });

  it('applyThenHold makes the change at once and answers later', async () => {
    platform.faults.add({ server: 'api', path: ADD, action: { kind: 'applyThenHold', ms: 400 }, times: 1 });
    const started = Date.now();
    const answer = api(platform, token, 'POST', ADD, bookmark('aaaaaaaaaaaaaaaaaaaaaa02'));
    await new Promise((r) => setTimeout(r, 150));
    assert.ok(platform.store().get('bookmarks', 'aaaaaaaaaaaaaaaaaaaaaa02'), 'made before the answer');
    assert.equal((await answer).status, 200);
    assert.ok(Date.now() - started >= 390);
  });

  it('applyThenStatus keeps the change and answers 504 in place of the server’s answer', async () => {
    platform.faults.add({ server: 'api', path: ADD, action: { kind: 'applyThenStatus' }, times: 1 });
    const answer = await api(platform, token, 'POST', ADD, bookmark('aaaaaaaaaaaaaaaaaaaaaa03'));
    assert.equal(answer.status, 504);
    assert.equal(typeof answer.json.error, 'string');
    assert.equal(platform.store().get('bookmarks', 'aaaaaaaaaaaaaaaaaaaaaa03')?.text, 'kept');
  });

  it('status faults carry the standard status text', async () => {
    platform.faults.add({ server: 'api', path: PATH, action: { kind: 'status', status: 503 } });
    const response = await fetch(`${platform.urls.api}${PATH}`, { headers: { Authorization: `Bearer ${token}` } });
    assert.equal(`${response.status} ${response.statusText}`, '503 Service Unavailable');
  });
});

describe('seeded annotations', () => {
  it('are spread over the books, about 1 KB each, and loaded by the owner', async () => {
    const ids = platform.seedAnnotations({ count: 30, userId: student(platform).id, bookIds: ['65a0000000000000000000d1', '65a0000000000000000000d2'] });
    assert.equal(new Set(ids).size, 30);
    const loaded = await api(platform, token, 'POST', '/api/qm/v14/get/all', { annotationOpts: { get: true }, filterBookIds: ['65a0000000000000000000d2'] });
    const notes = loaded.json.result.annotations as { id: string; book: string }[];
    assert.equal(notes.filter((n) => ids.includes(n.id)).length, 15);
    const size = JSON.stringify(notes[0]).length;
    assert.ok(size > 800 && size < 1300, String(size));
  });
});

describe('fault answers seen from a page', () => {
  const ORIGIN = 'http://127.0.0.1:5173';
  const ADD = '/api/v14/add/annotation';
  const preflight = () =>
    fetch(`${platform.urls.api}${ADD}`, {
      method: 'OPTIONS',
      headers: { origin: ORIGIN, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization, content-type' },
    });

  it('gives a scripted answer the CORS headers the page needs to read it', async () => {
    platform.faults.add({ server: 'api', path: ADD, method: 'POST', action: { kind: 'status', status: 400, body: { error: 'refused' } } });
    const answer = await fetch(`${platform.urls.api}${ADD}`, { method: 'POST', headers: { origin: ORIGIN }, body: '{}' });
    assert.equal(answer.status, 400);
    assert.equal(answer.headers.get('access-control-allow-origin'), ORIGIN);
    assert.deepEqual(await answer.json(), { error: 'refused' });

    platform.faults.add({ server: 'api', path: PATH, action: { kind: 'error200', error: 'nope' } });
    const refusal = await fetch(`${platform.urls.api}${PATH}`, { headers: { origin: ORIGIN } });
    assert.equal(refusal.headers.get('access-control-allow-origin'), ORIGIN);
  });

  it('leaves the preflight to the server under a scripted answer or delay, and logs it', async () => {
    for (const action of [{ kind: 'status', status: 503 }, { kind: 'html' }, { kind: 'error200' }, { kind: 'delay', ms: 2000 }] as const) {
      platform.reset();
      platform.faults.add({ server: 'api', path: ADD, action, times: 1 });
      const started = Date.now();
      const answer = await preflight();
      assert.equal(answer.status, 204, action.kind);
      assert.equal(answer.headers.get('access-control-allow-origin'), ORIGIN, action.kind);
      assert.match(answer.headers.get('access-control-allow-methods') ?? '', /POST/, action.kind);
      assert.ok(Date.now() - started < 1500, `${action.kind}: the preflight is not delayed`);
      assert.deepEqual(platform.faults.list().map((rule) => rule.hits), [0], `${action.kind}: the rule is kept for the request itself`);
      assert.deepEqual(platform.log.requests({ server: 'api', path: ADD }).map((entry) => [entry.method, entry.status]), [['OPTIONS', 204]]);
    }
  });

  it('drops the preflight of an unreachable server, and answers a rule that names OPTIONS', async () => {
    platform.faults.add({ server: 'api', path: ADD, action: { kind: 'drop' }, times: 1 });
    await assert.rejects(preflight());
    assert.equal((await preflight()).status, 204);

    platform.faults.add({ server: 'api', path: ADD, method: 'OPTIONS', action: { kind: 'status', status: 500 } });
    assert.equal((await preflight()).status, 500);
  });
});

describe('request log', () => {
  it('records method, path, query, status and time, without the token', async () => {
    await api(platform, token, 'GET', '/api/v14/delta/annotations?millisec=7&upToVersion=3');
    const [entry] = platform.log.requests({ server: 'api', path: '/api/v14/delta/*' });
    assert.equal(entry.method, 'GET');
    assert.equal(entry.path, '/api/v14/delta/annotations');
    assert.deepEqual(entry.query, { millisec: '7', upToVersion: '3' });
    assert.equal(entry.status, 200);
    assert.equal(entry.headers.authorization, 'Bearer <redacted>');
    assert.ok(!JSON.stringify(platform.log.requests()).includes(token));
    assert.ok(Math.abs(Date.parse(entry.time) - Date.now()) < 5000);
  });
});

describe('admin API', () => {
  it('scripts faults and reads the log over HTTP', async () => {
    const admin = (method: string, path: string, body?: unknown) =>
      fetch(`${platform.urls.admin}${path}`, { method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body) }).then(async (r) => ({ status: r.status, json: await r.json() }));

    const added = await admin('POST', '/faults', { server: 'api', path: PATH, action: { kind: 'status', status: 429 } });
    assert.equal(added.status, 201);
    assert.equal((await call()).status, 429);
    assert.equal((await admin('GET', '/faults')).json.faults.length, 1);
    assert.equal((await admin('DELETE', `/faults/${added.json.id}`)).status, 200);
    assert.equal((await call()).status, 200);

    assert.equal((await admin('POST', '/faults', { preset: 'invalidGrant' })).status, 201);
    assert.equal((await admin('POST', '/faults', { preset: 'nonsense' })).status, 400);
    assert.equal((await admin('POST', '/faults', { server: 'api' })).status, 400);

    const log = (await admin('GET', `/requests?server=api&path=${encodeURIComponent(PATH)}`)).json.requests;
    assert.deepEqual(log.map((e: { status: number }) => e.status), [429, 200]);
    assert.ok(!log.some((e: { path: string }) => e.path.startsWith('/__admin')), 'admin calls are not logged');
    const since = (await admin('GET', `/requests?since=${log[0].seq}`)).json.requests;
    assert.deepEqual(since.map((e: { seq: number }) => e.seq), [log[1].seq]);

    assert.equal((await admin('POST', '/reset')).status, 200);
    assert.deepEqual((await admin('GET', '/requests')).json.requests, []);
    assert.deepEqual((await admin('GET', '/faults')).json.faults, []);
    const config = (await admin('GET', '/config')).json;
    assert.equal(config.urls.api, platform.urls.api);
    assert.deepEqual(config.users.map((u: { role: string }) => u.role), ['Student', 'Teacher', 'Student', 'Student', 'Teacher']);
  });
});
