import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startPlatform, type Platform } from '../src/platform.ts';
import { translationUsage } from '../src/api/translate.ts';
import { api, signIn, student, teacher } from './helpers.ts';

let platform: Platform;
let studentToken: string;
let teacherToken: string;

before(async () => {
  platform = await startPlatform();
  studentToken = (await signIn(platform, student(platform))).access_token;
  teacherToken = (await signIn(platform, teacher(platform))).access_token;
});
after(() => platform.stop());
beforeEach(() => platform.reset());

const translate = (token: string | undefined, body: unknown) => api(platform, token, 'POST', '/api/v14/translate', body);

describe('translation', () => {
  it('offers its languages', async () => {
    const res = await api(platform, studentToken, 'GET', '/api/v14/translate/languages');
    assert.equal(res.status, 200);
    assert.ok(res.json.result.some((l: { code: string; name: string }) => l.code === 'fr' && l.name === 'French'));
  });

  it('answers a marked translation per text, in order, with the language each was found in, and logs what was sent', async () => {
    const res = await translate(studentToken, { texts: ['The river is cold.', 'Je prépare souvent les repas.'], target: 'de', cache: false });
    assert.equal(res.status, 200);
    assert.deepEqual(res.json.result.results, [
      { translated: '[de] The river is cold.', source: 'en' },
      { translated: '[de] Je prépare souvent les repas.', source: 'fr' },
    ]);
    const [entry] = platform.log.requests({ server: 'api', path: '/api/v14/translate' });
    assert.deepEqual(entry.details, { texts: ['The river is cold.', 'Je prépare souvent les repas.'], target: 'de', cache: false });
  });

  it('refuses a request it cannot take', async () => {
    const cases: [string, unknown][] = [
      ['no texts', { texts: [], target: 'fr' }],
      ['26 texts', { texts: Array.from({ length: 26 }, () => 'a'), target: 'fr' }],
      ['a text that is not a string', { texts: [1], target: 'fr' }],
      ['a text of 5001 characters', { texts: ['a'.repeat(5001)], target: 'fr' }],
      ['a language it does not offer', { texts: ['a'], target: 'tlh' }],
    ];
    for (const [name, body] of cases) assert.equal((await translate(studentToken, body)).status, 400, name);
    assert.equal((await translate(undefined, { texts: ['a'], target: 'fr' })).status, 401);
  });

  it('ends a user’s daily allowance with 429 "daily-limit", user by user', async () => {
    translationUsage(platform.store()).allowance = 3;
    assert.equal((await translate(studentToken, { texts: ['a', 'b'], target: 'fr' })).status, 200);
    const refused = await translate(studentToken, { texts: ['c', 'd'], target: 'fr' });
    assert.equal(refused.status, 429);
    assert.deepEqual(refused.json, { error: 'daily-limit' });
    assert.equal((await translate(studentToken, { texts: ['c'], target: 'fr' })).status, 200);
    assert.equal((await translate(teacherToken, { texts: ['a', 'b', 'c'], target: 'fr' })).status, 200);
    platform.reset();
    assert.equal((await translate(studentToken, { texts: ['a', 'b'], target: 'fr' })).status, 200);
  });
});
