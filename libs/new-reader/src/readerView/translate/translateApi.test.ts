// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { HttpError } from '@quillmere/fetch-wrapper';
import { createTranslateApi, MAX_TEXT, piecesOf, reasonOf, TranslateFailed, TranslateUnavailable, type Translation } from './translateApi';

interface Sent {
  url: string;
  headers: Record<string, string>;
  body: { texts: string[]; target: string; cache: boolean };
}

/** A service that answers every text with a marked translation, recording what was sent. */
function fakeService(answer?: (body: Sent['body']) => Response | Promise<Response>) {
  const sent: Sent[] = [];
  const api = createTranslateApi({
    origin: 'https://api.test',
    fetch: async (url, init) => {
      const body = init.body ? (JSON.parse(String(init.body)) as Sent['body']) : ({} as Sent['body']);
      sent.push({ url, headers: init.headers as Record<string, string>, body });
      if (answer) return answer(body);
      return Response.json({ result: { results: body.texts.map((t) => ({ translated: `[${body.target}] ${t}`, source: 'en' })) } });
    },
  });
  return { api, sent };
}

const translated = (results: Translation[]) => results.map((r) => r.translated);

describe('translate', () => {
  it('sends a page of 30 paragraphs in two requests of 25 and 5, with the token', async () => {
    const { api, sent } = fakeService();
    const texts = Array.from({ length: 30 }, (_, i) => `Paragraph ${i + 1}.`);
    const results = await api.translate('tok', texts, 'fr', false);
    expect(sent.map((s) => s.body.texts.length)).toEqual([25, 5]);
    expect(sent[0]).toMatchObject({ url: 'https://api.test/api/v14/translate', headers: { Authorization: 'Bearer tok', Accept: 'application/json' } });
    expect(sent[0].body).toMatchObject({ target: 'fr', cache: true });
    expect(translated(results)[29]).toBe('[fr] Paragraph 30.');
  });

  it('sends a 9000-character paragraph in pieces of whole sentences and joins them with spaces', async () => {
    const { api, sent } = fakeService();
    const text = Array.from({ length: 160 }, (_, i) => `The river runs through valley ${i + 1} and past the old mill.`).join(' ');
    expect(text.length).toBeGreaterThan(9000);
    const [result] = await api.translate(undefined, [text], 'de', false);
    const pieces = sent[0].body.texts;
    expect(pieces.length).toBeGreaterThanOrEqual(2);
    for (const piece of pieces) {
      expect(piece.length).toBeLessThanOrEqual(MAX_TEXT);
      expect(piece).toMatch(/^The river.*mill\.$/);
    }
    expect(result.translated).toBe(pieces.map((p) => `[de] ${p}`).join(' '));
  });

  it('sends each text once: repeated texts, texts differing only in white space, and texts already asked for', async () => {
    const { api, sent } = fakeService();
    const first = api.translate(undefined, ['One river.', ' One   river. ', 'Two rivers.'], 'fr', false);
    const second = api.translate(undefined, ['Two rivers.'], 'fr', false);
    expect(translated(await first)).toEqual(['[fr] One river.', '[fr] One river.', '[fr] Two rivers.']);
    expect(translated(await second)).toEqual(['[fr] Two rivers.']);
    await api.translate(undefined, ['One river.'], 'fr', false);
    expect(sent.map((s) => s.body.texts)).toEqual([['One river.', 'Two rivers.']]);
    // Another target is another translation.
    await api.translate(undefined, ['One river.'], 'es', false);
    expect(sent).toHaveLength(2);
  });

  it('never serves the reader’s own text from the session cache, nor keeps it there', async () => {
    const { api, sent } = fakeService();
    await api.translate(undefined, ['My own words.'], 'fr', false);
    await api.translate(undefined, ['My own words.'], 'fr', true);
    await api.translate(undefined, ['My own words.'], 'fr', true);
    await api.translate(undefined, ['Only mine.'], 'fr', true);
    await api.translate(undefined, ['Only mine.'], 'fr', false);
    expect(sent.map((s) => [s.body.texts[0], s.body.cache])).toEqual([
      ['My own words.', true],
      ['My own words.', false],
      ['My own words.', false],
      ['Only mine.', false],
      ['Only mine.', true],
    ]);
  });

  it('forgets a failed text, so it is sent again', async () => {
    let fail = true;
    const { api, sent } = fakeService((body) => (fail ? new Response('busy', { status: 429 }) : Response.json({ result: { results: body.texts.map((t) => ({ translated: t, source: 'en' })) } })));
    await expect(api.translate(undefined, ['Again.'], 'fr', false)).rejects.toBeInstanceOf(TranslateUnavailable);
    fail = false;
    expect(translated(await api.translate(undefined, ['Again.'], 'fr', false))).toEqual(['Again.']);
    expect(sent).toHaveLength(2);
  });

  it('fails only the pieces missing from an answer', async () => {
    const { api, sent } = fakeService((body) => Response.json({ result: { results: body.texts.slice(0, 1).map((t) => ({ translated: `[fr] ${t}`, source: 'en' })) } }));
    await expect(api.translate(undefined, ['one', 'two'], 'fr', false)).rejects.toEqual(new TranslateFailed('Translate returned too few results'));
    expect(translated(await api.translate(undefined, ['one'], 'fr', false))).toEqual(['[fr] one']);
    await api.translate(undefined, ['two'], 'fr', false);
    expect(sent.map((s) => s.body.texts)).toEqual([['one', 'two'], ['two']]);
  });
});

describe('answers that are not translations', () => {
  const failing = (make: () => Response | Promise<Response>) => fakeService(() => make()).api.translate(undefined, ['text'], 'fr', false);
  it.each<[string, string, () => Response | Promise<Response>, string]>([
    ['a daily limit thrown by the shell', 'limit', () => Promise.reject(new HttpError(429, '{"error":"daily-limit"}')), ''],
    ['a daily limit answered by a browser', 'limit', () => Response.json({ error: 'daily-limit' }, { status: 429 }), ''],
    ['a rate limit', 'busy', () => new Response('{"error":"slow down"}', { status: 429 }), ''],
    ['no endpoint', 'absent', () => Promise.reject(new HttpError(404, 'No endpoint')), ''],
    ['no service', 'absent', () => new Response('', { status: 503 }), ''],
    ['a network failure', 'offline', () => Promise.reject(new TypeError('Failed to fetch')), 'Translate request failed'],
    ['a server error', 'failed', () => new Response('boom', { status: 500 }), 'Translate request failed (500)'],
    ['an expired sign-in', 'failed', () => Promise.reject(new HttpError(401, '')), 'Translate request failed (401)'],
    ['an answer that is not JSON', 'failed', () => new Response('<html>', { status: 200 }), 'Translate returned something unreadable'],
    ['an answer without results', 'failed', () => Response.json({ result: {} }), 'Translate returned something unreadable'],
  ])('%s is %s', async (_name, reason, make, message) => {
    const error = await failing(make).catch((e: unknown) => e);
    expect(reasonOf(error)).toBe(reason);
    if (message) expect((error as Error).message).toBe(message);
  });
});

describe('languages', () => {
  it.each<[string, unknown, { code: string; name: string }[]]>([
    ['a list in the envelope', { result: [{ code: 'fr', name: 'French' }] }, [{ code: 'fr', name: 'French' }]],
    ['a bare list, with entries that are not languages left out', [{ code: 'de', name: 'German' }, { code: 3 }, null], [{ code: 'de', name: 'German' }]],
    ['anything but a list', { result: { fr: 'French' } }, []],
  ])('%s', async (_name, body, expected) => {
    const { api, sent } = fakeService(() => Response.json(body));
    expect(await api.languages('tok')).toEqual(expected);
    expect(sent[0].url).toBe('https://api.test/api/v14/translate/languages');
  });
});

describe('piecesOf', () => {
  it('keeps a text of up to 4500 characters whole and drops an empty one', () => {
    expect(piecesOf('a'.repeat(MAX_TEXT))).toHaveLength(1);
    expect(piecesOf('')).toEqual([]);
  });
});
