import { describe, expect, it, vi } from 'vitest';
import { decodeJwt } from './jwt';
import { fakeJwt } from './testing/jwt';

vi.mock('../analytics/services', () => ({ recordError: vi.fn() }));
const { recordError } = await import('../analytics/services');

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
  ])('gives null and reports %s', (_name, token) => {
    vi.mocked(recordError).mockClear();
    expect(decodeJwt(token)).toBeNull();
    expect(recordError).toHaveBeenCalledTimes(1);
  });
});
