// @vitest-environment node
import { beforeEach, describe, expect, it } from 'vitest';
import type { ReplayLogin } from '../authHooks';
import type { PendingChangeInput } from '../offlineStore';
import { createLocalStore, type LocalStore } from './localStore';
import { replayBackoffMs } from './replay';
import { createTestDatabase, type TestDatabase } from './sqlJsDatabase.test-helper';

const API = 'http://api.test/api/v14';
const SAM: ReplayLogin = { authorization: 'Bearer sam', userId: 'u1' };
const TEMP = 'temp-1700000000000-abcdefghi';

let db: TestDatabase;
let store: LocalStore;

beforeEach(async () => {
  db = await createTestDatabase();
  store = createLocalStore(async () => db);
});

const change = (over: Partial<PendingChangeInput> & Pick<PendingChangeInput, 'url' | 'action'>): PendingChangeInput => ({
  userId: 'u1',
  method: over.action === 'add' ? 'POST' : over.action === 'update' ? 'PUT' : 'DELETE',
  headers: { 'Content-Type': 'application/json' },
  body: null,
  entityType: 'annotation',
  entityId: null,
  ...over,
});

const addNote = (id = TEMP, userId: string | null = 'u1') =>
  change({ url: `${API}/add/annotation`, action: 'add', entityId: id, userId, body: JSON.stringify({ id, text: 'offline note' }) });
const editNote = (id = TEMP) =>
  change({ url: `${API}/update/annotation?id=${id}`, action: 'update', entityId: id, body: JSON.stringify({ id, text: 'edited' }) });
const commentOn = (id = TEMP) =>
  change({ url: `${API}/add/comment`, action: 'add', entityType: 'comment', entityId: 'c1', body: JSON.stringify({ id: 'c1', subjectId: id }) });
const bookmark = (n: number) =>
  change({ url: `${API}/update/bookmark?id=b${n}`, action: 'update', entityType: 'bookmark', entityId: `b${n}`, body: JSON.stringify({ id: `b${n}` }) });
const appStateBatch = () =>
  change({ url: `${API}/update/app_state?currentDateMs=1`, action: 'update', entityType: 'app_state', body: JSON.stringify([{ tags: { realm: 'ViewState' } }]) });

type Reply = { status: number; statusText?: string; body?: unknown } | 'throw';
interface Sent {
  url: string;
  method: string;
  authorization: string | undefined;
  body: string | undefined;
}

/** A server answering by URL fragment; an add of a temporary id is given the server id S1. */
function server(rules: [fragment: string, reply: Reply][] = []) {
  const sent: Sent[] = [];
  const fetch = async (url: string, init: RequestInit = {}) => {
    const headers = init.headers as Record<string, string>;
    sent.push({ url, method: String(init.method), authorization: headers.Authorization, body: init.body as string | undefined });
    const rule = rules.find(([fragment]) => url.includes(fragment) || String(init.body ?? '').includes(fragment));
    const reply = rule?.[1] ?? { status: 200, body: { result: url.includes('/add/annotation') ? { id: 'S1' } : {} } };
    if (reply === 'throw') throw new TypeError('Failed to fetch');
    return new Response(JSON.stringify(reply.body ?? {}), { status: reply.status, statusText: reply.statusText ?? '' });
  };
  return { sent, fetch };
}

async function queue(...changes: PendingChangeInput[]) {
  // One millisecond apart, so that their queue order is their time order.
  for (const c of changes) {
    await store.outbox.enqueuePendingChange(c);
    await new Promise((r) => setTimeout(r, 2));
  }
}

const rows = () => db.rows<{ url: string; body: string | null; entityId: string | null; status: string; lastError: string | null; attempts: number; nextAttemptAt: number }>(
  'SELECT url, body, entityId, status, lastError, attempts, nextAttemptAt FROM pending_changes ORDER BY createdAt, rowid',
);
/** A run over every user's changes; a null login stands for none. */
const replay = (srv: ReturnType<typeof server>, login: ReplayLogin | null = SAM, limit?: number) =>
  store.replay.processPendingChanges({ fetch: srv.fetch, getLogin: async () => login ?? undefined, limit });

describe('one replay run', () => {
  it('sends an add made offline, then its edit and a comment on it under the id the server gave', async () => {
    await store.cache.upsertItem('annotations', { id: TEMP, text: 'offline note' }, 'u1');
    await queue(addNote(), editNote(), commentOn());
    const srv = server();
    expect(await replay(srv)).toEqual({ attempted: 3, synced: 3, failed: 0 });
    expect(srv.sent.map((s) => [s.method, s.url.replace(API, '')])).toEqual([
      ['POST', '/add/annotation'],
      ['PUT', '/update/annotation?id=S1'],
      ['POST', '/add/comment'],
    ]);
    expect(JSON.parse(srv.sent[1].body!)).toEqual({ id: 'S1', text: 'edited' });
    expect(JSON.parse(srv.sent[2].body!).subjectId).toBe('S1');
    expect(srv.sent.every((s) => s.authorization === 'Bearer sam')).toBe(true);
    expect(rows().map((r) => r.status)).toEqual(['synced', 'synced', 'synced']);
    // The cached note now lives under the server's id, with that id inside its data too.
    expect(db.rows('SELECT id, data FROM annotations_u1')).toEqual([{ id: 'S1', data: JSON.stringify({ id: 'S1', text: 'offline note' }) }]);
    // Nothing is left to send: a second run sends nothing.
    expect(await replay(srv)).toEqual({ attempted: 0, synced: 0, failed: 0 });
  });

  type Case = {
    name: string;
    changes: PendingChangeInput[];
    rules?: [string, Reply][];
    login?: ReplayLogin | null;
    limit?: number;
    before?: () => void;
    counts: { attempted: number; synced: number; failed: number };
    sent: string[];
    after: Partial<ReturnType<typeof rows>[number]>[];
  };
  const cases: Case[] = [
    {
      name: 'an add refused with 400 fails its edit and comment unsent',
      changes: [addNote(), editNote(), commentOn()],
      rules: [['/add/annotation', { status: 400, statusText: 'Bad Request', body: { error: 'No' } }]],
      counts: { attempted: 1, synced: 0, failed: 3 },
      sent: ['/add/annotation'],
      after: [
        { status: 'failed', lastError: 'HTTP 400 Bad Request', attempts: 1 },
        { status: 'failed', lastError: 'Not sent: depends on a record the server refused to create', attempts: 0 },
        { status: 'failed', lastError: 'Not sent: depends on a record the server refused to create', attempts: 0 },
      ],
    },
    {
      name: 'an add answered 200 with an error is refused, not synced, and so are the changes on it',
      changes: [addNote(), editNote()],
      rules: [['/add/annotation', { status: 200, statusText: 'OK', body: { result: { error: 'Language filter' } } }]],
      counts: { attempted: 1, synced: 0, failed: 2 },
      sent: ['/add/annotation'],
      after: [
        { status: 'failed', lastError: 'Refused by the server: Language filter' },
        { status: 'failed', lastError: 'Not sent: depends on a record the server refused to create' },
      ],
    },
    {
      name: 'an add that fails with 500 backs off and holds its edit, while a later bookmark is sent',
      changes: [addNote(), editNote(), bookmark(1)],
      rules: [['/add/annotation', { status: 500, statusText: 'Internal Server Error' }]],
      counts: { attempted: 2, synced: 1, failed: 1 },
      sent: ['/add/annotation', '/update/bookmark?id=b1'],
      after: [
        { status: 'pending', lastError: 'HTTP 500 Internal Server Error', attempts: 1 },
        { status: 'pending', lastError: null, attempts: 0 },
        { status: 'synced' },
      ],
    },
    {
      name: 'a 503 ends the run, recording only the error',
      changes: [bookmark(1), bookmark(2)],
      rules: [['b1', { status: 503, statusText: 'Service Unavailable' }]],
      counts: { attempted: 1, synced: 0, failed: 1 },
      sent: ['/update/bookmark?id=b1'],
      after: [
        { status: 'pending', lastError: 'HTTP 503 Service Unavailable', attempts: 0, nextAttemptAt: 0 },
        { status: 'pending', lastError: null },
      ],
    },
    {
      name: 'a send that throws ends the run with the transport text',
      changes: [bookmark(1), bookmark(2)],
      rules: [['b1', 'throw']],
      counts: { attempted: 1, synced: 0, failed: 1 },
      sent: ['/update/bookmark?id=b1'],
      after: [{ status: 'pending', lastError: 'Failed to fetch' }, { status: 'pending', lastError: null }],
    },
    {
      name: 'a change waiting for its next attempt is skipped and holds its edit',
      changes: [addNote(), editNote(), bookmark(1)],
      before: () => db.raw.run('UPDATE pending_changes SET nextAttemptAt = ? WHERE url LIKE ?', [Date.now() + 60_000, '%/add/annotation']),
      counts: { attempted: 1, synced: 1, failed: 0 },
      sent: ['/update/bookmark?id=b1'],
      after: [{ status: 'pending' }, { status: 'pending' }, { status: 'synced' }],
    },
    {
      name: 'an app-state batch held by a 500 holds every later change of the user',
      changes: [appStateBatch(), bookmark(1)],
      rules: [['app_state', { status: 500, statusText: 'Internal Server Error' }]],
      counts: { attempted: 1, synced: 0, failed: 1 },
      sent: ['/update/app_state?currentDateMs=1'],
      after: [{ status: 'pending', attempts: 1 }, { status: 'pending', attempts: 0 }],
    },
    {
      name: "another user's row is never sent under this login and stays pending",
      changes: [addNote('temp-1-other', 'u2'), bookmark(1)],
      counts: { attempted: 1, synced: 1, failed: 0 },
      sent: ['/update/bookmark?id=b1'],
      after: [{ status: 'pending', lastError: null }, { status: 'synced' }],
    },
    {
      name: 'without a login nothing is sent and nothing recorded',
      changes: [bookmark(1)],
      login: null,
      counts: { attempted: 0, synced: 0, failed: 0 },
      sent: [],
      after: [{ status: 'pending', lastError: null, attempts: 0 }],
    },
    {
      name: 'a 400 on an edit under a client-made id does not stop the changes after it',
      changes: [editNote('65a0000000000000000000e9'), commentOn('65a0000000000000000000e9')],
      rules: [['/update/annotation', { status: 404, statusText: 'Not Found' }]],
      counts: { attempted: 2, synced: 1, failed: 1 },
      sent: ['/update/annotation?id=65a0000000000000000000e9', '/add/comment'],
      after: [{ status: 'failed', lastError: 'HTTP 404 Not Found' }, { status: 'synced' }],
    },
  ];

  it.each(cases)('$name', async ({ changes, rules, login, limit, before, counts, sent, after }) => {
    await queue(...changes);
    before?.();
    const srv = server(rules);
    expect(await replay(srv, login, limit)).toEqual(counts);
    expect(srv.sent.map((s) => s.url.replace(API, ''))).toEqual(sent);
    const stored = rows();
    expect(stored).toHaveLength(after.length);
    after.forEach((expected, i) => expect(stored[i]).toMatchObject(expected));
  });

  it('with 60 sendable changes and a limit of 50 sends exactly 50; held changes do not count', async () => {
    await queue(addNote(), editNote());
    db.raw.run('UPDATE pending_changes SET nextAttemptAt = ?', [Date.now() + 60_000]);
    for (let n = 0; n < 60; n += 1) await store.outbox.enqueuePendingChange(bookmark(n));
    const srv = server();
    expect(await replay(srv, SAM, 50)).toEqual({ attempted: 50, synced: 50, failed: 0 });
    expect(rows().filter((r) => r.status === 'pending')).toHaveLength(12);
  });

  it('a 401 is sent once more with a fresh login of the same user, counted once', async () => {
    await queue(bookmark(1));
    const logins = [SAM, { ...SAM, authorization: 'Bearer fresh' }];
    let call = 0;
    const srv = server([['b1', { status: 401 }]]);
    const counts = await store.replay.processPendingChanges({ fetch: srv.fetch, getLogin: async () => logins[Math.min(call++, 1)] });
    expect(counts).toEqual({ attempted: 1, synced: 0, failed: 1 });
    expect(srv.sent.map((s) => s.authorization)).toEqual(['Bearer sam', 'Bearer fresh']);
  });

  it('a server id that is not a plain token is not swapped in', async () => {
    await queue(addNote(), editNote());
    const srv = server([['/add/annotation', { status: 200, body: { result: { id: '../x?y' } } }]]);
    await replay(srv);
    expect(srv.sent[1].url).toBe(`${API}/update/annotation?id=${TEMP}`);
  });

  it('a run during a run answers nothing at once; waiting for it sees its end', async () => {
    await queue(bookmark(1));
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const slow = async () => {
      await gate;
      return new Response('{"result":{}}');
    };
    const first = store.replay.processPendingChanges({ fetch: slow, getLogin: async () => SAM });
    await new Promise((r) => setTimeout(r, 10));
    expect(await store.replay.processPendingChanges({ fetch: slow, getLogin: async () => SAM })).toEqual({ attempted: 0, synced: 0, failed: 0 });
    let idle = false;
    const waiting = store.replay.whenIdle().then(() => (idle = true));
    await new Promise((r) => setTimeout(r, 10));
    expect(idle).toBe(false);
    release();
    await waiting;
    expect(await first).toEqual({ attempted: 1, synced: 1, failed: 0 });
  });
});

describe('sign-out', () => {
  it('waits for a run in progress before it counts, so changes being sent are not offered for discarding', async () => {
    await queue(bookmark(1), bookmark(2));
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const slow = async () => {
      await gate;
      return new Response('{"result":{}}');
    };
    const running = store.replay.processPendingChanges({ fetch: slow, getLogin: async () => SAM });
    await new Promise((r) => setTimeout(r, 10));
    let counted: number | undefined;
    const signingOut = store.session.replay().then(async () => (counted = await store.session.pendingChanges()));
    await new Promise((r) => setTimeout(r, 20));
    expect(counted).toBeUndefined();
    release();
    await running;
    await signingOut;
    expect(counted).toBe(0);
  });
});

describe('the outbox table', () => {
  it('is added the backoff column in place when an older layout lacks it, with both indexes', async () => {
    db.raw.run(`CREATE TABLE pending_changes (id TEXT PRIMARY KEY, userId TEXT, url TEXT NOT NULL, method TEXT NOT NULL, headers TEXT,
      body TEXT, entityType TEXT, entityId TEXT, action TEXT NOT NULL, status TEXT NOT NULL, createdAt INTEGER NOT NULL,
      attempts INTEGER NOT NULL DEFAULT 0, lastError TEXT)`);
    db.raw.run(`INSERT INTO pending_changes (id, userId, url, method, headers, action, status, createdAt)
      VALUES ('old', 'u1', '${API}/update/bookmark?id=b1', 'PUT', 'not json', 'update', 'pending', 1)`);
    const [old] = await store.outbox.listPendingChanges();
    expect(old).toMatchObject({ id: 'old', nextAttemptAt: 0, headers: {} });
    const indexes = db.rows<{ name: string }>("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'pending_changes' AND sql IS NOT NULL");
    expect(indexes.map((i) => i.name).sort()).toEqual(['idx_pending_changes_status_createdAt', 'idx_pending_changes_userId']);
    expect(await replay(server())).toEqual({ attempted: 1, synced: 1, failed: 0 });
  });

  it('keeps one row for the same change queued twice, pending again from the new time', async () => {
    const first = await store.outbox.enqueuePendingChange(bookmark(1));
    await store.outbox.markPendingChangeFailed(first.id, 'HTTP 400 Bad Request');
    const again = await store.outbox.enqueuePendingChange(bookmark(1));
    expect(again.id).toBe(first.id);
    expect(again.id).toMatch(/^[0-9a-f]{64}$/);
    expect(rows()).toEqual([expect.objectContaining({ status: 'pending', attempts: 0, lastError: null })]);
  });

  it('lists by user, a null user meaning the rows without one', async () => {
    await queue(addNote('temp-1-a', 'u1'), addNote('temp-1-b', null), addNote('temp-1-c', 'u2'));
    const ids = async (userId?: string | null) => (await store.outbox.listPendingChanges(userId === undefined ? {} : { userId })).map((c) => c.entityId);
    expect(await ids()).toEqual(['temp-1-a', 'temp-1-b', 'temp-1-c']);
    expect(await ids(null)).toEqual(['temp-1-b']);
    expect(await ids('u2')).toEqual(['temp-1-c']);
  });
});

describe('replayBackoffMs', () => {
  it.each([
    [0, 30_000],
    [1, 30_000],
    [2, 60_000],
    [6, 960_000],
    [7, 1_800_000],
    [40, 1_800_000],
  ])('after failure %i waits %i ms', (attempts, wait) => {
    expect(replayBackoffMs(attempts)).toBe(wait);
  });
});
