import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startPlatform, type Platform } from '../src/platform.ts';
import { GAP_MS, speechState, WORD_MS } from '../src/api/speech.ts';
import { api, signIn, student } from './helpers.ts';

let platform: Platform;
let token: string;

before(async () => {
  platform = await startPlatform();
  token = (await signIn(platform, student(platform))).access_token;
});
after(() => platform.stop());
beforeEach(() => platform.reset());

const synthesize = (body: unknown) => api(platform, token, 'POST', '/api/v14/speech/synthesize', body);

describe('speech', () => {
  it('offers voices of a language, its region first, and none for a language it cannot read', async () => {
    const ids = async (lang: string) => ((await api(platform, token, 'GET', `/api/v14/speech/voices?lang=${lang}`)).json.result as { id: string }[]).map((v) => v.id);
    assert.deepEqual((await ids('en-gb')).slice(0, 2), ['en-GB-amelia', 'en-GB-oliver']);
    assert.equal((await ids('en-gb')).length, 5);
    assert.deepEqual((await ids('en-us')).slice(0, 3), ['en-US-grace', 'en-US-hannah', 'en-US-samuel']);
    assert.deepEqual(await ids('fr'), ['fr-FR-camille']);
    assert.deepEqual(await ids('de'), []);
  });

  it('reads a sentence into a WAV on the content host with a mark per word in UTF-16 offsets, and logs what was sent', async () => {
    const text = 'Ça va 😀 très bien.';
    const res = await synthesize({ text, voiceId: 'fr-FR-camille', cache: false });
    assert.equal(res.status, 200);
    const { audioUrl, contentType, voiceId, marks } = res.json.result;
    assert.equal(contentType, 'audio/wav');
    assert.equal(voiceId, 'fr-FR-camille');
    const words = marks.filter((m: { type: string }) => m.type === 'word');
    assert.deepEqual(
      words.map((m: { start: number; end: number }) => text.slice(m.start, m.end)),
      ['Ça', 'va', 'très', 'bien'],
    );
    assert.deepEqual(
      words.map((m: { timeMs: number }) => m.timeMs),
      [0, 1, 2, 3].map((i) => i * (WORD_MS + GAP_MS)),
    );
    const audio = await fetch(audioUrl);
    assert.equal(audio.status, 200);
    assert.equal(audio.headers.get('content-type'), 'audio/wav');
    const wav = Buffer.from(await audio.arrayBuffer());
    assert.equal(wav.toString('ascii', 0, 4), 'RIFF');
    const [entry] = platform.log.requests({ server: 'api', path: '/api/v14/speech/synthesize' });
    assert.deepEqual(entry.details, { text, voiceId: 'fr-FR-camille', cache: false });
  });

  it('answers a text read before from its cache, and never keeps private text there', async () => {
    const body = { text: 'The river is cold.', voiceId: 'en-GB-amelia' };
    const first = (await synthesize(body)).json.result.audioUrl;
    assert.equal((await synthesize(body)).json.result.audioUrl, first);
    const privately = (await synthesize({ ...body, cache: false })).json.result.audioUrl;
    assert.notEqual(privately, first);
    assert.notEqual((await synthesize({ ...body, cache: false })).json.result.audioUrl, privately);
  });

  it('refuses what it cannot read, and ends the daily allowance with 429 "daily-limit"', async () => {
    const cases: [string, unknown][] = [
      ['no text', { voiceId: 'en-GB-amelia' }],
      ['1501 characters', { text: 'a'.repeat(1501), voiceId: 'en-GB-amelia' }],
      ['a voice it does not have', { text: 'Hello.', voiceId: 'xx' }],
    ];
    for (const [name, body] of cases) assert.equal((await synthesize(body)).status, 400, name);
    assert.equal((await synthesize({ text: 'a'.repeat(1500), voiceId: 'en-GB-amelia' })).status, 200);
    assert.equal((await api(platform, undefined, 'POST', '/api/v14/speech/synthesize', { text: 'Hello.', voiceId: 'en-GB-amelia' })).status, 401);
    speechState(platform.store()).allowance = 2;
    assert.equal((await synthesize({ text: 'One.', voiceId: 'en-GB-amelia' })).status, 200);
    const refused = await synthesize({ text: 'Two.', voiceId: 'en-GB-amelia' });
    assert.equal(refused.status, 429);
    assert.equal(refused.json.error, 'daily-limit');
  });
});
