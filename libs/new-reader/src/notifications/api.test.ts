import { HttpError } from '@quillmere/fetch-wrapper';
import { describe, expect, it } from 'vitest';
import { createNotificationsApi } from './api';

interface Sent {
  url: string;
  method: string;
  headers: Record<string, string>;
  body?: unknown;
}

function fakeServer(status: number, answer: unknown, token: string | null = 'tok', { throwsRefusals = false } = {}) {
  const sent: Sent[] = [];
  const api = createNotificationsApi({
    origin: 'https://api.test',
    token: () => token ?? undefined,
    fetch: async (url, init) => {
      sent.push({
        url,
        method: init.method ?? 'GET',
        headers: init.headers as Record<string, string>,
        body: init.body === undefined ? undefined : JSON.parse(String(init.body)),
      });
      const text = answer === undefined ? 'not json' : JSON.stringify(answer);
      // The program's transport throws on a refusal, carrying the answer's text.
      if (throwsRefusals && status >= 400) throw new HttpError(status, text);
      return new Response(text, { status });
    },
  });
  return { api, sent };
}

describe('notifications api', () => {
  it('asks for the feed with the token and unwraps it', async () => {
    const { api, sent } = fakeServer(200, { result: { items: [{ id: 'n1', kind: 'PostReply' }], activeCount: 4 } });
    expect(await api.feed()).toEqual({ items: [{ id: 'n1', kind: 'PostReply' }], activeCount: 4 });
    expect(sent[0]).toMatchObject({ url: 'https://api.test/api/v14/notifications', method: 'GET', headers: { Authorization: 'Bearer tok' } });
  });

  it.each<[string, unknown, object]>([
    ['no items count as none', { result: {} }, { items: [], activeCount: 0 }],
    [
      'a missing count is the number of active items',
      { result: { items: [{ id: 'a', kind: 'X' }, { id: 'b', kind: 'X', readAt: 't' }, { id: 'c', kind: 'X', resolvedAt: 't' }] } },
      { activeCount: 1 },
    ],
    ['an answer without result is taken as it is', { items: [], activeCount: 2 }, { activeCount: 2 }],
  ])('%s', async (_name, answer, feed) => {
    expect(await fakeServer(200, answer).api.feed()).toMatchObject(feed);
  });

  it('tells the server what was seen, for a book or for everything', async () => {
    const { api, sent } = fakeServer(200, { result: {} });
    await api.seen('b1');
    await api.seen();
    expect(sent.map((s) => [s.url, s.method, s.headers['Content-Type'], s.body])).toEqual([
      ['https://api.test/api/v14/notifications/seen', 'POST', 'application/json', { bookId: 'b1' }],
      ['https://api.test/api/v14/notifications/seen', 'POST', 'application/json', {}],
    ]);
  });

  it.each<[unknown, number]>([
    [{ result: { updated: 3 } }, 3],
    [{ result: {} }, 0],
  ])('marks the news about a highlight read: %j', async (answer, updated) => {
    const { api, sent } = fakeServer(200, answer);
    expect(await api.read('a1')).toBe(updated);
    expect(sent[0].body).toEqual({ target: { annotationId: 'a1' } });
  });

  it.each<[unknown, number]>([
    [{ result: [{ id: 'x', author: 'u' }] }, 1],
    [{ result: null }, 0],
  ])('lists the notes to review: %j', async (answer, count) => {
    expect(await fakeServer(200, answer).api.notesToReview()).toHaveLength(count);
  });

  it.each<[string, number, unknown, string]>([
    ['a refusal with its error', 403, { error: 'Only teachers may review notes' }, 'Only teachers may review notes'],
    ['a failure without a body', 502, undefined, 'Request failed (502)'],
    ['an OK answer carrying an error', 200, { error: 'Feed unavailable' }, 'Feed unavailable'],
  ])('fails on %s', async (_name, status, answer, message) => {
    await expect(fakeServer(status, answer).api.feed()).rejects.toThrow(message);
    await expect(fakeServer(status, answer, 'tok', { throwsRefusals: true }).api.feed()).rejects.toThrow(message);
  });

  it('sends no authorization without a token', async () => {
    const { api, sent } = fakeServer(200, { result: {} }, null);
    await api.feed();
    expect(sent[0].headers.Authorization).toBeUndefined();
  });
});
