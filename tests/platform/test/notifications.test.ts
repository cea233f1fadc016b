import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Platform } from '../src/platform.ts';
import { api, student } from './helpers.ts';
import { startSignedInPlatform } from './inProcess.ts';

let platform: Platform;
let token: string;

before(async () => ({ platform, tokens: { student: token } } = await startSignedInPlatform()));
after(() => platform.stop());
beforeEach(() => platform.reset());

const inject = (userId: string, items: unknown[]) =>
  fetch(`${platform.urls.admin}/notifications`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ userId, items }) }).then(
    async (r) => ({ status: r.status, json: await r.json() }),
  );
const feed = async () => (await api(platform, token, 'GET', '/api/v14/notifications')).json.result as { items: { id: string; seenAt?: string; readAt?: string }[]; activeCount: number };
const daysAgo = (days: number) => new Date(Date.now() - days * 86_400_000).toISOString();

describe('notifications', () => {
  it('lists the feed newest first, keeping read and resolved items for a week', async () => {
    const me = student(platform).id;
    const { json } = await inject(me, [
      { id: 'old-read', kind: 'PostReply', createdAt: daysAgo(20), readAt: daysAgo(9) },
      { id: 'read', kind: 'PostReply', createdAt: daysAgo(3), readAt: daysAgo(2) },
      { id: 'active', kind: 'NoteComment', createdAt: daysAgo(1) },
      { id: 'old-active', kind: 'NoteShared', createdAt: daysAgo(30) },
    ]);
    assert.deepEqual(json.ids, ['old-read', 'read', 'active', 'old-active']);
    const { items, activeCount } = await feed();
    assert.deepEqual(items.map((n) => n.id), ['active', 'read', 'old-active']);
    assert.equal(activeCount, 2);
  });

  it('marks a book’s list seen, and the news about a highlight read, leaving jobs', async () => {
    const me = student(platform).id;
    await inject(me, [
      { id: 'here', kind: 'NoteComment', target: { bookId: 'b1', annotationId: 'a1' } },
      { id: 'job', kind: 'NoteToReview', target: { bookId: 'b1', annotationId: 'a1' } },
      { id: 'elsewhere', kind: 'PostReply', target: { bookId: 'b2', annotationId: 'a2' } },
    ]);
    assert.deepEqual((await api(platform, token, 'POST', '/api/v14/notifications/seen', { bookId: 'b1' })).json.result, { updated: 2 });
    const read = await api(platform, token, 'POST', '/api/v14/notifications/read', { target: { annotationId: 'a1' } });
    assert.deepEqual(read.json.result, { updated: 1 });
    const byId = Object.fromEntries((await feed()).items.map((n) => [n.id, n]));
    assert.deepEqual([!!byId.here.seenAt, !!byId.job.seenAt, !!byId.elsewhere.seenAt], [true, true, false]);
    assert.deepEqual([!!byId.here.readAt, !!byId.job.readAt], [true, false]);
    assert.equal((await api(platform, token, 'POST', '/api/v14/notifications/seen', {})).json.result.updated, 1);
  });

  it('keeps each user’s feed to themselves', async () => {
    await inject('someone-else', [{ kind: 'PostReply' }]);
    assert.deepEqual(await feed(), { items: [], activeCount: 0 });
  });

  it('refuses an injection without a user, or with an item without a kind', async () => {
    for (const body of [{ items: [{ kind: 'PostReply' }] }, { userId: 'u', items: [{}] }]) {
      const r = await fetch(`${platform.urls.admin}/notifications`, { method: 'POST', body: JSON.stringify(body) });
      assert.equal(r.status, 400, JSON.stringify(body));
    }
  });
});
