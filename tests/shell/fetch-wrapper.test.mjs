// End-to-end tests of the fetch wrapper inside the real program, against the local platform: the
// wrapper is bundled and loaded into the program's page, where its requests go through the native
// HTTP client and accepted changes land in the shell's SQLite database.

import { test, describe, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startShell, inPage } from './harness.mjs';
import { injectBundle } from './support/bundle.mjs';
import { bundleFetchWrapper, startPlatform, signIn, refresh, student, decodePayload } from './fetch-wrapper-helpers.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** The same token with its signature spoiled: the same user, but the server refuses it with a 401. */
const spoiled = (jwt) => {
  const [head, payload, signature] = jwt.split('.');
  return `${head}.${payload}.${signature.slice(0, -4)}${signature.slice(-4) === 'AAAA' ? 'BBBB' : 'AAAA'}`;
};

describe('the fetch wrapper in the program', () => {
  let home;
  let shell;
  let platform;
  let tokens;
  let userId;
  const page = (body, ...args) => inPage(shell.driver, `const fw = window.__qmFetchWrapper; ${body}`, ...args);
  const state = async () => (await page('return fw.state();')).ok;
  const rows = async (collection) => (await page('return fw.rows(arguments[0]);', `${collection}_u_${userId}`)).ok;
  const send = async (path, method, token, body) =>
    (await page('return fw.send(arguments[0], arguments[1], arguments[2], arguments[3]);', `${platform.urls.api}${path}`, method, token, body)).ok;
  const posts = (path) => platform.log.requests({ server: 'api', path, method: 'POST' });

  const annotation = (id) => ({
    id,
    type: 'Text',
    book: '65a0000000000000000000d1',
    bookType: 'PDF',
    author: userId,
    color: '#FFF100',
    location: { pageNumber: 1 },
    selectedText: 'photosynthesis',
    text: `note ${id}`,
    version: '3',
    deleted: false,
    visibleInClouds: [],
    visibleToUsers: [],
    created: new Date().toISOString(),
    updated: new Date().toISOString(),
  });

  before(async () => {
    const [code] = await Promise.all([bundleFetchWrapper(), (async () => (platform = await startPlatform()))()]);
    tokens = await signIn(platform, student(platform));
    userId = decodePayload(tokens.access_token).sub;
    // The table names below are built from the id as it is, so it must be a plain ObjectId.
    assert.match(userId, /^[0-9a-f]{24}$/);
    home = makeHome();
    shell = await startShell(home);
    await injectBundle(shell.driver, code);
    await page('fw.configure(arguments[0]);', platform.urls.authority);
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
    await platform?.stop();
  });
  beforeEach(() => platform.reset());

  test('an accepted change goes through the native HTTP client, reaches the server and is kept in SQLite', async () => {
    const id = 'aaaaaaaaaaaaaaaaaaaaaa01';
    const answer = await send('/api/v14/add/annotation', 'POST', tokens.access_token, annotation(id));
    assert.equal(answer.ok, true, JSON.stringify(answer));
    assert.equal(answer.status, 200);

    const sent = posts('/api/v14/add/annotation');
    assert.deepEqual(sent.map((entry) => entry.status), [200]);
    // The web view's own fetch would have sent the page's origin; the native client sends none.
    assert.equal(sent[0].headers.origin, undefined, JSON.stringify(sent[0].headers));
    assert.equal(sent[0].headers.authorization, 'Bearer <redacted>');
    assert.equal(platform.store().get('annotations', id)?.text, `note ${id}`);

    const kept = await rows('annotations');
    assert.ok(Array.isArray(kept), JSON.stringify(kept));
    const row = kept.find((r) => r.id === id);
    assert.ok(row, JSON.stringify(kept));
    assert.equal(row.data.text, `note ${id}`);
    assert.equal(row.data.id, id);
    const after = await state();
    assert.deepEqual(after.queued, []);
    assert.deepEqual(after.onlineStates, [true]);
  });

  test('a 400 gives an HttpError with the server message, and is neither kept nor queued', async () => {
    const id = 'aaaaaaaaaaaaaaaaaaaaaa02';
    platform.faults.add({
      server: 'api',
      path: '/api/v14/add/annotation',
      method: 'POST',
      action: { kind: 'status', status: 400, body: { error: 'This note contains words that are not allowed' } },
    });
    const answer = await send('/api/v14/add/annotation', 'POST', tokens.access_token, annotation(id));
    assert.deepEqual(answer, { ok: false, name: 'HttpError', status: 400, message: 'This note contains words that are not allowed' });
    assert.deepEqual(posts('/api/v14/add/annotation').map((entry) => entry.status), [400]);
    const kept = await rows('annotations');
    assert.ok(Array.isArray(kept), JSON.stringify(kept));
    assert.equal(kept.find((r) => r.id === id), undefined);
    const after = await state();
    assert.deepEqual(after.queued, []);
    assert.equal(after.online, true);
  });

  test('a 401 is sent once more with a fresh token of the same user', async () => {
    const id = 'aaaaaaaaaaaaaaaaaaaaaa03';
    const fresh = await (await refresh(platform, tokens.refresh_token)).json();
    tokens = { ...tokens, refresh_token: fresh.refresh_token };
    assert.equal(decodePayload(fresh.access_token).sub, userId);
    await page('fw.setNextToken(arguments[0]);', fresh.access_token);
    // The server itself refuses the first token; only the fresh one can make the change.
    const answer = await send('/api/v14/add/annotation', 'POST', spoiled(tokens.access_token), annotation(id));
    assert.equal(answer.ok, true, JSON.stringify(answer));
    assert.equal(answer.status, 200);
    assert.deepEqual(posts('/api/v14/add/annotation').map((entry) => entry.status), [401, 200]);
    assert.ok(platform.store().get('annotations', id));
    const after = await state();
    assert.equal(after.authFailures, 0);
    assert.deepEqual(after.queued, []);
    assert.ok((await rows('annotations')).some((r) => r.id === id));
  });

  test("a fresh token of another user is not used: the sign-in session is told and the change is queued", async () => {
    const id = 'aaaaaaaaaaaaaaaaaaaaaa04';
    const other = platform.seed.accounts.find((a) => a.role !== 'Student');
    const otherTokens = await signIn(platform, other);
    assert.notEqual(decodePayload(otherTokens.access_token).sub, userId);
    await page('fw.setNextToken(arguments[0]);', otherTokens.access_token);
    const before = (await state()).queued.length;
    const answer = await send('/api/v14/add/annotation', 'POST', spoiled(tokens.access_token), annotation(id));
    assert.equal(answer.ok, true, JSON.stringify(answer));
    assert.equal(answer.body.queued, true);
    assert.deepEqual(posts('/api/v14/add/annotation').map((entry) => entry.status), [401]);
    assert.equal(platform.store().get('annotations', id), undefined);
    // The sign-in session is told only after the platform was found reachable.
    let after;
    for (let i = 0; i < 50; i += 1) {
      after = await state();
      if (after.authFailures > 0) break;
      await sleep(100);
    }
    assert.equal(after.authFailures, 1);
    assert.equal(after.online, true);
    const change = after.queued.slice(before);
    assert.equal(change.length, 1);
    assert.equal(change[0].entityId, id);
    assert.equal(change[0].userId, userId);
    await page('fw.setNextToken(undefined);');
  });

  test('a network failure while online probes the provider, goes offline, queues the change, and recovers', async () => {
    assert.equal((await state()).online, true);
    platform.faults.add({ server: 'api', path: '/api/v14/add/comment', method: 'POST', action: { kind: 'drop' } });
    platform.faults.identity('down');
    const before = (await state()).queued.length;
    const comment = { subjectId: '65a0000000000000000000d1', subjectType: 'Book', text: 'hello from the program' };
    const answer = await send('/api/v14/add/comment', 'POST', tokens.access_token, comment);
    assert.equal(answer.ok, true, JSON.stringify(answer));
    assert.equal(answer.body.queued, true);
    const tempId = answer.body.result.id;
    assert.match(tempId, /^temp-/);
    assert.equal(posts('/api/v14/add/comment').length, 1);

    let offline = await state();
    for (let i = 0; i < 100 && offline.online; i += 1) {
      await sleep(100);
      offline = await state();
    }
    assert.equal(offline.online, false);
    const probes = platform.log.requests({ server: 'idp', path: '/.well-known/openid-configuration' });
    assert.deepEqual(probes.map((entry) => entry.method), ['HEAD']);

    const change = offline.queued.slice(before);
    assert.equal(change.length, 1);
    assert.deepEqual(
      { entityType: change[0].entityType, action: change[0].action, entityId: change[0].entityId, userId: change[0].userId, method: change[0].method },
      { entityType: 'comment', action: 'add', entityId: tempId, userId, method: 'POST' },
    );
    assert.equal(change[0].url, `${platform.urls.api}/api/v14/add/comment`);
    assert.deepEqual(JSON.parse(change[0].body), { ...comment, id: tempId });
    assert.ok(!Object.keys(change[0].headers).some((name) => name.toLowerCase() === 'authorization'), JSON.stringify(change[0].headers));
    const kept = (await rows('comments')).find((r) => r.id === tempId);
    assert.equal(kept?.data.text, comment.text);

    // Back online: the probe answers again, and a change goes straight to the server.
    platform.faults.clear();
    assert.deepEqual(await page('return fw.verifyOnlineStatus();'), { ok: true });
    const recovered = await state();
    assert.equal(recovered.online, true);
    assert.deepEqual(recovered.onlineStates, [true, false, true]);
    const next = await send('/api/v14/add/annotation', 'POST', tokens.access_token, annotation('aaaaaaaaaaaaaaaaaaaaaa05'));
    assert.equal(next.ok, true, JSON.stringify(next));
    assert.equal(next.body.queued, undefined);
    assert.ok(platform.store().get('annotations', 'aaaaaaaaaaaaaaaaaaaaaa05'));
    assert.equal((await state()).queued.length, before + 1);
  });
});
