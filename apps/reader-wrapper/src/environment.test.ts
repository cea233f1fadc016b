import { describe, expect, it } from 'vitest';
import { createEnvironment, oauthBase, signInExtraQueryParams } from './environment';

describe('the sign-in settings', () => {
  it.each([
    [false, false, 'http://localhost:4200', 'http://localhost:4200'],
    [false, true, 'http://localhost:4200', 'http://localhost:4200'],
    [true, false, 'vessa://localhost', 'com.quillmere.nativeapp://app'],
    [true, true, 'vessa://localhost', 'com.tezra.ebooks://app'],
  ])('in the shell: %s, edition: %s, page %s: the redirects start with %s', (inShell, tezra, origin, base) => {
    expect(oauthBase(inShell, tezra, origin)).toBe(base);
  });

  it('builds the redirect addresses from the base and takes the authority from the build', () => {
    const { auth } = createEnvironment(false, 'http://localhost:5173');
    expect(auth).toMatchObject({
      redirect_uri: 'http://localhost:5173/authentication/callback',
      post_logout_redirect_uri: 'http://localhost:5173',
      silent_redirect_uri: 'http://localhost:5173/authentication/silent_callback',
      response_type: 'code',
      scope: 'openid profile email offline_access',
      automaticSilentRenew: true,
      // The development build value.
      authority: 'http://127.0.0.1:4320',
    });
  });

  it.each([
    ['?qm5=abc123', { qm5: 'abc123' }],
    ['?x=1&qm5=a%20b', { qm5: 'a b' }],
    ['?qm5=', { qm5: '' }],
    ['', undefined],
    ['?qm6=1', undefined],
  ])('the query %j gives the extra sign-in parameters %j', (search, expected) => {
    expect(signInExtraQueryParams(search)).toEqual(expected);
  });
});
