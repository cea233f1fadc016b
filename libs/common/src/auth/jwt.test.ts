import { describe, expect, it, vi } from 'vitest';
import { decodeJwt, decodeJwtPayload } from './jwt';
import { fakeJwt } from '../testing/fakeJwt';

vi.mock('../analytics/services', () => ({ recordError: vi.fn() }));
const { recordError } = await import('../analytics/services');

const base64url = (text: string) => Buffer.from(text).toString('base64url');

describe('decodeJwt', () => {
  it('answers the header and payload without checking the signature', () => {
    expect(decodeJwt(fakeJwt({ sub: 'u1', firstName: 'Zoë' }))).toEqual({
      header: { alg: 'RS256', typ: 'JWT' },
      payload: { sub: 'u1', firstName: 'Zoë' },
    });
    expect(recordError).not.toHaveBeenCalled();
  });

  it.each([
    ['a text that is no JWT', 'not a token'],
    ['parts that are no Base64url JSON', 'a.b.c'],
    ['a payload that is JSON but no object', fakeJwt(42)],
    ['a header that is JSON but no object', fakeJwt({ sub: 'u1' }, 'RS256')],
  ])('gives null and reports %s', (_name, token) => {
    vi.mocked(recordError).mockClear();
    expect(decodeJwt(token)).toBeNull();
    expect(recordError).toHaveBeenCalledTimes(1);
  });
});

describe('decodeJwtPayload', () => {
  it('reads Base64url payloads with "-" and "_" and without padding', () => {
    // These claims encode to a part with both "-" and "_" in it and a length that needs padding.
    const claims = { note: '>>>???~~~', exp: 1 };
    const token = `${base64url('{"alg":"none"}')}.${base64url(JSON.stringify(claims))}.sig`;
    expect(token.split('.')[1]).toMatch(/[-_]/);
    expect(decodeJwtPayload(token)).toEqual(claims);
  });

  it.each([
    ['no payload part', 'header-only'],
    ['a payload that is no Base64url', 'a.%%%.c'],
    ['a text payload', `a.${base64url('"text"')}.c`],
    ['a list payload', `a.${base64url('["sub"]')}.c`],
  ])('gives null without a report for %s', (_name, token) => {
    vi.mocked(recordError).mockClear();
    expect(decodeJwtPayload(token)).toBeNull();
    expect(recordError).not.toHaveBeenCalled();
  });
});
