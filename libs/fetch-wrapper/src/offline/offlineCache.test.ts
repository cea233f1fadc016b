// @vitest-environment node
import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const transport = vi.hoisted(() => ({
  send: vi.fn<(url: string, init?: RequestInit) => Promise<Response>>(),
}));
vi.mock('../shellBridge', () => ({
  isVessa: () => true,
  invoke: async () => false,
  httpFacilityFetch: transport.send,
}));

import { resetProxyDecisionForTests } from '../adaptiveFetch';
import { setReplayRunner } from '../offlineStore';
import { getIsOnline, resetOnlineStateForTests } from '../onlineState';
import { createLocalStore, type LocalStore } from './localStore';
import { SAVE_BATCH_ROWS } from './offlineCache';
import { createTestDatabase, type TestDatabase } from './sqlJsDatabase.test-helper';

const URL_ALL = 'http://api.test/api/qm/v14/get/all';
const token = (sub: string) => `h.${Buffer.from(JSON.stringify({ sub })).toString('base64url')}.s`;
const SAM = `Bearer ${token('u1')}`;

let db: TestDatabase;
let store: LocalStore;
let replays: unknown[];

beforeEach(async () => {
  db = await createTestDatabase();
  store = createLocalStore(async () => db);
  transport.send.mockReset();
  resetProxyDecisionForTests();
  resetOnlineStateForTests();
  replays = [];
  setReplayRunner(async (options) => {
    replays.push({ userId: options.userId, limit: options.limit });
    return { attempted: 0, synced: 0, failed: 0 };
  });
});
afterEach(() => setReplayRunner(undefined));

const json = (status: number, body: unknown, type = 'application/json') =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': type } });
const note = (id: string, book = 'd1', text = id) => ({ id, book, text });
const ids = (table: string) => db.rows<{ id: string }>(`SELECT id FROM "${table}" ORDER BY id`).map((row) => row.id);
const load = (body: unknown, authorization = SAM) =>
  store.getAllVessaRequest(URL_ALL, { method: 'POST', headers: { Authorization: authorization }, body: JSON.stringify(body) });
const notesLoad = (extra: Record<string, unknown> = {}) => ({ upToVersion: '3', annotationOpts: { get: true }, commentOpts: { get: true }, bookmarkOpts: { get: false }, ...extra });

/** Answers requests in the order the test releases them, whatever order they were sent in. */
function heldAnswers() {
  const waiting: ((response: Response) => void)[] = [];
  transport.send.mockImplementation(() => new Promise<Response>((resolve) => waiting.push(resolve)));
  return { release: (index: number, response: Response) => waiting[index](response), count: () => waiting.length };
}

describe('a full load', () => {
  it('is answered at once, saved in the background, and replays the outbox', async () => {
    transport.send.mockResolvedValue(json(200, { serverMillisec: 5, result: { annotations: [note('a1'), note('a2')], comments: [] } }));
    const response = await load(notesLoad());
    expect(response.status).toBe(200);
    expect(await response.json()).toEqual({ serverMillisec: 5, result: { annotations: [note('a1'), note('a2')], comments: [] } });
    await store.cache.backgroundSavesSettled();
    expect(ids('annotations_u1')).toEqual(['a1', 'a2']);
    expect(ids('comments_u1')).toEqual([]);
    expect(replays).toEqual([{ userId: 'u1', limit: 50 }]);
  });

  it('empties a collection answered as an empty list, and leaves one the answer lacks', async () => {
    await store.cache.saveCollection('clouds', [{ id: 'c1' }], 'u1');
    await store.cache.saveCollection('books', [{ id: 'b1' }], 'u1');
    transport.send.mockResolvedValue(json(200, { result: { clouds: [] } }));
    await load({ cloudOpts: { get: true }, bookOpts: { get: true } });
    await store.cache.backgroundSavesSettled();
    expect(ids('clouds_u1')).toEqual([]);
    expect(ids('books_u1')).toEqual(['b1']);
  });

  it('shares one request between identical loads in flight, each caller with its own answer', async () => {
    const answers = heldAnswers();
    const first = load(notesLoad());
    const second = load(notesLoad());
    await vi.waitFor(() => expect(answers.count()).toBe(1));
    answers.release(0, json(200, { result: { annotations: [note('a1')] } }));
    const [a, b] = await Promise.all([first, second]);
    expect(await a.json()).toEqual(await b.json());
    expect(transport.send).toHaveBeenCalledTimes(1);
  });

  it('lands saves in the order the loads were sent, whatever order the answers come in', async () => {
    const answers = heldAnswers();
    const older = load(notesLoad({ upToVersion: 'older' }));
    const newer = load(notesLoad());
    await vi.waitFor(() => expect(answers.count()).toBe(2));
    answers.release(1, json(200, { result: { annotations: [note('new')] } }));
    await newer;
    answers.release(0, json(200, { result: { annotations: [note('old')] } }));
    await older;
    await store.cache.backgroundSavesSettled();
    expect(ids('annotations_u1')).toEqual(['new']);
  });

  it.each([
    ['a refusal status', () => json(500, { error: 'down' })],
    ['a 200 that is not JSON', () => new Response('<html>', { status: 200, headers: { 'Content-Type': 'text/html' } })],
    ['a 200 with an error', () => json(200, { error: 'nope', result: {} })],
    ['a 200 with errors', () => json(200, { errors: ['x'], result: {} })],
    ['another 2xx', () => json(204, {})],
    ['no connection', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('answered with %s, is answered from the copy', async (_name, answer) => {
    await store.cache.saveCollection('annotations', [note('a1')], 'u1');
    transport.send.mockImplementation(async (url) => (url.includes('openid') ? new Response(null) : answer()));
    const response = await load(notesLoad());
    expect(response.status).toBe(200);
    expect(await response.json()).toEqual({ result: { annotations: [note('a1')], comments: [] }, offlineCache: { empty: false } });
  });

  // The HTTP facility's words for a server that closed the connection without answering.
  const DROPPED = 'error sending request: Server returned nothing (no headers, no status code)';
  it.each([
    ['a dropped connection, with the identity provider gone too', () => Promise.reject(new Error(DROPPED)), () => Promise.reject(new Error(DROPPED)), false],
    ['a dropped connection, with the identity provider answering 503', () => Promise.reject(new Error(DROPPED)), async () => new Response(null, { status: 503 }), true],
    ['a refusal status, with the identity provider gone', async () => json(502, {}), () => Promise.reject(new Error(DROPPED)), false],
  ])('after %s, the probe decides the online state', async (_name, answer, probe, online) => {
    await store.cache.saveCollection('clouds', [{ id: 'c1' }], 'u1');
    transport.send.mockImplementation((url) => (url.includes('/.well-known/openid-configuration') ? probe() : answer()));
    const response = await load({ cloudOpts: { get: true } });
    expect(await response.json()).toEqual({ result: { clouds: [{ id: 'c1' }] }, offlineCache: { empty: false } });
    await vi.waitFor(() => expect(transport.send.mock.calls.filter(([url, init]) => url.includes('openid') && init?.method === 'HEAD')).toHaveLength(1));
    await vi.waitFor(() => expect(getIsOnline()).toBe(online));
  });

  it('after a failure that is not the network, does not probe and stays online', async () => {
    transport.send.mockResolvedValue(new Response('<html>', { status: 200, headers: { 'Content-Type': 'text/html' } }));
    await load(notesLoad());
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(transport.send.mock.calls.map(([url]) => url)).toEqual([URL_ALL]);
    expect(getIsOnline()).toBe(true);
  });

  it('with a body that is not JSON fails only when it must be answered from the copy', async () => {
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(store.getAllVessaRequest(URL_ALL, { method: 'POST', headers: { Authorization: SAM }, body: '{not json' })).rejects.toThrow(SyntaxError);
  });
});

describe('loads of part of a collection', () => {
  beforeEach(async () => {
    await store.cache.saveCollection('annotations', [note('a1', 'd1'), note('a2', 'd2'), note('a3', 'd2')], 'u1');
    await store.cache.saveCollection('bookmarks', [{ id: 'm1', bookId: 'd1' }, { id: 'm2', bookId: 'd2' }], 'u1');
    await store.cache.saveCollection('comments', [{ id: 'k1' }], 'u1');
  });

  it("a one-book load replaces only that book's notes and bookmarks and adds its comments", async () => {
    transport.send.mockResolvedValue(json(200, { result: { annotations: [note('a4', 'd2')], bookmarks: [], comments: [{ id: 'k2' }] } }));
    await load(notesLoad({ bookmarkOpts: { get: true }, filterBookIds: ['d2'] }));
    await store.cache.backgroundSavesSettled();
    expect(ids('annotations_u1')).toEqual(['a1', 'a4']);
    expect(ids('bookmarks_u1')).toEqual(['m1']);
    expect(ids('comments_u1')).toEqual(['k1', 'k2']);
  });

  it('a page of a list only adds', async () => {
    transport.send.mockResolvedValue(json(200, { result: { annotations: [note('a9')] } }));
    await load({ annotationOpts: { get: true, offset: 20, limit: 20 } });
    await store.cache.backgroundSavesSettled();
    expect(ids('annotations_u1')).toEqual(['a1', 'a2', 'a3', 'a9']);
  });

  it("a load of someone else's records is not saved, and has no copy to answer from", async () => {
    transport.send.mockResolvedValueOnce(json(200, { result: { annotations: [note('theirs')] } }));
    await load(notesLoad({ userEmail: 'sam.student@demo-school.test' }));
    await store.cache.backgroundSavesSettled();
    expect(ids('annotations_u1')).toEqual(['a1', 'a2', 'a3']);
    transport.send.mockRejectedValue(new TypeError('Failed to fetch'));
    const offline = await load(notesLoad({ userEmail: 'sam.student@demo-school.test' }));
    expect(await offline.json()).toEqual({ result: { annotations: [], comments: [] }, offlineCache: { empty: true } });
  });

  it("answered from the copy, a one-book load holds only that book's notes and bookmarks", async () => {
    const answer = await store.cache.reconstructResponse(notesLoad({ bookmarkOpts: { get: true }, filterBookIds: ['d1'] }), 'u1');
    expect(answer).toEqual({ result: { annotations: [note('a1', 'd1')], comments: [{ id: 'k1' }], bookmarks: [{ id: 'm1', bookId: 'd1' }] }, offlineCache: { empty: false } });
  });
});

describe('the copy', () => {
  it.each([
    ['a body that is not an object', [], 'u1', { result: {}, offlineCache: { empty: true } }],
    ['a fresh install', { tagOpts: { get: true }, appStateOpts: { get: true }, userOpts: { get: false } }, 'u1', { result: { tags: [], appStates: [] }, offlineCache: { empty: true } }],
    ['a user id that names no table', { tagOpts: { get: true } }, '___', { result: {}, offlineCache: { empty: true } }],
    ['school clouds', { schoolCloudOpts: { get: true } }, 'u1', { result: { schoolClouds: [] }, offlineCache: { empty: true } }],
  ])('answers %s in the shape of a real answer', async (_name, body, userId, expected) => {
    expect(await store.cache.reconstructResponse(body, userId)).toEqual(expected);
  });

  it('skips a row whose data is not JSON', async () => {
    await store.cache.saveCollection('tags', [{ id: 't1' }], 'u1');
    db.raw.run(`INSERT INTO tags_u1 VALUES ('bad', '{oops')`);
    expect(await store.cache.retrieveCollection('tags', 'u1')).toEqual([{ id: 't1' }]);
  });

  it('is saved in batches of 200 rows as one transaction, and a save cut short keeps the old rows', async () => {
    await store.cache.saveCollection('annotations', [note('old')], 'u1');
    const spy = vi.spyOn(db, 'executeTransaction');
    const records = Array.from({ length: 450 }, (_, n) => note(`n${String(n).padStart(3, '0')}`));
    await store.cache.saveCollection('annotations', records, 'u1');
    const inserts = spy.mock.calls[0][0].filter((statement) => statement.query.startsWith('INSERT'));
    expect(inserts.map((statement) => statement.values!.length)).toEqual([SAVE_BATCH_ROWS * 2, SAVE_BATCH_ROWS * 2, 100]);
    expect(ids('annotations_u1')).toHaveLength(450);

    db.failNext('VALUES (?, ?), (?, ?)');
    await expect(store.cache.saveCollection('annotations', [note('newer'), note('newest')], 'u1')).rejects.toBe('disk I/O error');
    expect(ids('annotations_u1')).toHaveLength(450);
  });

  it('gives a record without an id the SHA-256 of its JSON text as row id', async () => {
    await store.cache.saveCollection('users', [{ name: 'x' }], 'u1');
    expect(ids('users_u1')).toEqual([createHash('sha256').update('{"name":"x"}').digest('hex')]);
  });

  it('keeps the server id of an app state it has, and gives a new one a temporary id', async () => {
    await store.cache.saveCollection('appStates', [{ id: 'srv', tags: { realm: 'ViewState', bookId: 'd1' }, state: { page: 1 } }], 'u1');
    await store.cache.upsertAppStateBatch(
      [
        { tags: { realm: 'ViewState', bookId: 'd1' }, state: { page: 4 } },
        { tags: { realm: 'ViewState', bookId: 'd2' }, state: { page: 2 } },
      ],
      'u1',
    );
    const states = (await store.cache.retrieveCollection('appStates', 'u1')) as { id: string; state: unknown }[];
    expect(states.find((s) => s.id === 'srv')?.state).toEqual({ page: 4 });
    expect(states.find((s) => s.id !== 'srv')?.id).toMatch(/^temp-\d+-[0-9a-z]{9}$/);
  });

  it('moves a record to a new id, and says whether it had it', async () => {
    await store.cache.upsertItem('annotations', note('temp-1-x'), 'u1');
    expect(await store.cache.replaceEntityId('annotations', 'temp-1-x', 'S1', 'u1')).toBe(true);
    expect(await store.cache.retrieveCollection('annotations', 'u1')).toEqual([{ id: 'S1', book: 'd1', text: 'temp-1-x' }]);
    expect(await store.cache.replaceEntityId('annotations', 'missing', 'S2', 'u1')).toBe(false);
  });

  it('leaves nothing of the user at sign-out: the user\'s tables go, the shared ones and the outbox are emptied, others are spared', async () => {
    for (const name of ['annotations', 'clouds', 'appStates', 'app_states', 'book_epub_pagess', 'statisticss', 'annotationsx']) {
      db.raw.run(`CREATE TABLE "${name}_u1" (id TEXT PRIMARY KEY, data TEXT)`);
      db.raw.run(`INSERT INTO "${name}_u1" VALUES ('r', '{}')`);
    }
    db.raw.run(`CREATE TABLE "tags" (id TEXT PRIMARY KEY, data TEXT)`);
    db.raw.run(`INSERT INTO "tags" VALUES ('r', '{}')`);
    await store.cache.upsertItem('bookmarks', { id: 'b1', note: 'a private note' }, 'u1');
    await store.outbox.enqueuePendingChange({ userId: 'u1', url: 'u', method: 'PUT', headers: {}, body: null, entityType: 'tag', entityId: 't', action: 'update' });
    await store.clearAllTables();
    const tables = db.rows<{ name: string }>("SELECT name FROM sqlite_master WHERE type = 'table'").map((row) => row.name);
    for (const gone of ['annotations_u1', 'clouds_u1', 'appStates_u1', 'app_states_u1', 'bookmarks_u1']) expect(tables, gone).not.toContain(gone);
    const count = (table: string) => db.rows<{ n: number }>(`SELECT COUNT(*) AS n FROM "${table}"`)[0].n;
    for (const emptied of ['tags', 'pending_changes']) expect(count(emptied), emptied).toBe(0);
    for (const spared of ['book_epub_pagess_u1', 'statisticss_u1', 'annotationsx_u1']) expect(count(spared), spared).toBe(1);
    expect(db.rows<{ secure_delete: number }>('PRAGMA secure_delete')[0].secure_delete).toBe(1);

    // The next user's first change makes the table again.
    await store.cache.upsertItem('bookmarks', { id: 'b2' }, 'u1');
    expect(ids('bookmarks_u1')).toEqual(['b2']);
  });
});

describe('a queued change', () => {
  it('is kept with its local copy in one transaction, or not at all', async () => {
    const change = { userId: 'u1', url: 'http://api.test/api/v14/add/bookmark', method: 'POST', headers: {}, body: '{"id":"m1"}', entityType: 'bookmark', entityId: 'm1', action: 'add' };
    db.failNext('INSERT OR REPLACE INTO "bookmarks_u1"');
    await expect(store.queue.enqueuePendingChange(change, { kind: 'upsert', collection: 'bookmarks', record: { id: 'm1' }, userId: 'u1' })).rejects.toBe('disk I/O error');
    expect(await store.outbox.listPendingChanges()).toEqual([]);
    await store.queue.enqueuePendingChange(change, { kind: 'upsert', collection: 'bookmarks', record: { id: 'm1' }, userId: 'u1' });
    expect(await store.outbox.listPendingChanges()).toHaveLength(1);
    expect(ids('bookmarks_u1')).toEqual(['m1']);
  });
});
