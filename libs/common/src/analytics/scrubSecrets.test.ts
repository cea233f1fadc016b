import { describe, expect, it } from 'vitest';
import { FILTERED, scrubDeep, scrubText, scrubUrl } from './scrubSecrets';

describe('scrubUrl', () => {
  it.each([
    [
      'an OAuth callback',
      'com.quillmere.nativeapp://app/authentication/callback?code=abc123&state=xyz&lang=en',
      'com.quillmere.nativeapp://app/authentication/callback?code=[Filtered]&state=[Filtered]&lang=en',
    ],
    ['credentials in the authority', 'https://user:secret@api.test/path?x=1', 'https://api.test/path?x=1'],
    ['a token in the fragment', 'https://app.test/#access_token=eyJabc&token_type=bearer', 'https://app.test/#access_token=[Filtered]&token_type=bearer'],
    ['a harmless URL', 'https://app.test/read/1/2?p=3', 'https://app.test/read/1/2?p=3'],
  ])('scrubs %s', (_name, input, expected) => {
    expect(scrubUrl(input)).toBe(expected);
  });
});

describe('scrubText', () => {
  it('scrubs URLs, Bearer values and JWTs inside a message', () => {
    const text = 'GET https://api.test/x?access_token=t0k failed with Authorization: Bearer abc.def and eyJhbGciOi.eyJzdWIi.sig';
    const out = scrubText(text);
    expect(out).not.toMatch(/t0k|abc\.def|eyJhbGciOi/);
    expect(out).toContain('https://api.test/x?access_token=[Filtered]');
    expect(out).toContain(`Bearer ${FILTERED}`);
  });

  it.each([
    [
      'an address whose values another client has masked',
      'http://127.0.0.1:5173/?key=k&code=<masked>&state=<masked>',
      'http://127.0.0.1:5173/?key=k&code=[Filtered]&state=[Filtered]',
    ],
    [
      'a whole address with a bare token in its path, and a secret after a "<"',
      'https://app.test/t/eyJhbGciOi.eyJzdWIi.sig?note=<b>&token=t0k',
      `https://app.test/t/${FILTERED}?note=%3Cb%3E&token=[Filtered]`,
    ],
    ['an address in angle brackets inside a message', 'see <https://api.test/cb?code=c0de> now', 'see <https://api.test/cb?code=[Filtered]> now'],
  ])('scrubs %s', (_name, input, expected) => {
    expect(scrubText(input)).toBe(expected);
  });
});

describe('scrubDeep', () => {
  it('replaces values under secret keys at any depth and keeps the rest', () => {
    const event = {
      request: { url: 'https://api.test/?code=1', headers: { Authorization: 'Bearer x', Accept: 'json' } },
      breadcrumbs: [{ data: { url: 'https://u:p@h.test/' } }],
      count: 3,
    };
    expect(scrubDeep(event)).toEqual({
      request: { url: 'https://api.test/?code=[Filtered]', headers: { Authorization: FILTERED, Accept: 'json' } },
      breadcrumbs: [{ data: { url: 'https://h.test/' } }],
      count: 3,
    });
  });

  it('survives a cycle', () => {
    const a: Record<string, unknown> = { name: 'a' };
    a.self = a;
    expect(scrubDeep(a)).toEqual({ name: 'a', self: FILTERED });
  });
});
