import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { after, before, beforeEach, describe, it } from 'node:test';
import { CookieJar, followSignIn } from '../src/browser/stand-in.ts';
import { EDITION_OAUTH_BASE } from '../src/identity/clients.ts';
import { identityFaults } from '../src/presets.ts';
import { startPlatform, type Platform } from '../src/platform.ts';
import { api, authorizationUrl, decodePayload, DESKTOP_REDIRECT, pkcePair, postToken, refresh, signIn, student, teacher } from './helpers.ts';

let platform: Platform;
before(async () => {
  platform = await startPlatform();
});
after(() => platform.stop());
beforeEach(() => platform.reset());

describe('discovery', () => {
  it('names the fixed endpoints under the authority and answers HEAD as the connectivity probe', async () => {
    const url = `${platform.urls.authority}/.well-known/openid-configuration`;
    const doc = await (await fetch(url)).json();
    const a = platform.urls.authority;
    assert.equal(doc.issuer, a);
    assert.deepEqual(
      [doc.authorization_endpoint, doc.token_endpoint, doc.userinfo_endpoint, doc.end_session_endpoint, doc.jwks_uri],
      [`${a}/auth`, `${a}/token`, `${a}/userinfo`, `${a}/session/end`, `${a}/jwks`],
    );
    assert.deepEqual(doc.code_challenge_methods_supported, ['S256']);
    const head = await fetch(url, { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(await head.text(), '');
  });

  it("lets the app scheme's origin read token answers and no outside origin", async () => {
    const tokens = await signIn(platform, student(platform));
    const fromOrigin = (origin: string, refreshToken: string) =>
      fetch(`${platform.urls.authority}/token`, {
        method: 'POST',
        headers: { origin, 'content-type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams({ grant_type: 'refresh_token', refresh_token: refreshToken, client_id: platform.clients.desktop }),
      });
    const outside = await fromOrigin('https://evil.example', tokens.refresh_token);
    assert.equal(outside.headers.get('access-control-allow-origin'), null);
    const app = await fromOrigin('vessa://localhost', tokens.refresh_token);
    assert.equal(app.status, 200);
    assert.equal(app.headers.get('access-control-allow-origin'), 'vessa://localhost');
  });
});

describe('authorisation code with PKCE', () => {
  it('signs the student in and issues RS256 JWT access tokens with the claims the client reads', async () => {
    const s = student(platform);
    const tokens = await signIn(platform, s);
    assert.equal(JSON.parse(Buffer.from(tokens.access_token.split('.')[0], 'base64url').toString()).alg, 'RS256');
    const claims = decodePayload(tokens.access_token);
    assert.equal(claims.sub, s.id);
    assert.equal(claims.userId, s.id);
    assert.equal(claims.email, s.email);
    assert.equal(claims.firstName, 'Sam');
    assert.equal(claims.lastName, 'Student');
    assert.equal(claims.institution, s.institution);
    assert.equal(claims.role, 'Student');
    assert.equal(claims.clientId, platform.clients.desktop);
    assert.deepEqual(claims.userScopes, []);
    assert.ok(claims.permissions.includes('Immersive'));
    assert.match(claims.scope, /openid/);
    assert.equal(claims.aud, platform.urls.api);
    assert.ok(claims.exp > Date.now() / 1000 && typeof claims.iat === 'number');
    assert.ok(tokens.refresh_token, 'offline_access gives a refresh token');
    assert.equal(decodePayload(tokens.id_token).given_name, 'Sam');
  });

  it("carries the teacher's extra scopes both as a list and as text", async () => {
    const claims = decodePayload((await signIn(platform, teacher(platform))).access_token);
    assert.deepEqual(claims.userScopes, ['U_Publisher_Author']);
    assert.equal(claims.userScope, 'U_Publisher_Author');
  });

  it('answers /userinfo for the access token and refuses a missing one', async () => {
    const tokens = await signIn(platform, student(platform));
    const res = await fetch(`${platform.urls.authority}/userinfo`, { headers: { authorization: `Bearer ${tokens.access_token}` } });
    assert.equal(res.status, 200);
    assert.equal((await res.json()).email, student(platform).email);
    assert.equal((await fetch(`${platform.urls.authority}/userinfo`)).status, 401);
  });

  it('refuses an authorisation request without a code challenge', async () => {
    const redirect = await followSignIn(authorizationUrl(platform, {}), { credentials: student(platform) });
    assert.equal(new URL(redirect).searchParams.get('error'), 'invalid_request');
  });

  it('refuses the code with a verifier that does not match the challenge', async () => {
    const { challenge } = pkcePair();
    const redirect = await followSignIn(authorizationUrl(platform, { code_challenge: challenge, code_challenge_method: 'S256' }), {
      credentials: student(platform),
    });
    const res = await postToken(platform, {
      grant_type: 'authorization_code',
      code: new URL(redirect).searchParams.get('code')!,
      redirect_uri: DESKTOP_REDIRECT,
      client_id: platform.clients.desktop,
      code_verifier: pkcePair().verifier,
    });
    assert.equal(res.status, 400);
    assert.equal((await res.json()).error, 'invalid_grant');
  });

  it('keeps the login form up on a wrong password', async () => {
    const { challenge } = pkcePair();
    await assert.rejects(
      followSignIn(authorizationUrl(platform, { code_challenge: challenge, code_challenge_method: 'S256' }), {
        credentials: { email: student(platform).email, password: 'wrong' },
      }),
      /refused the credentials/,
    );
  });

  it("returns the edition's client to the edition's scheme and no other", async () => {
    const { challenge } = pkcePair();
    const edition = (redirect_uri: string) =>
      followSignIn(authorizationUrl(platform, { client_id: platform.clients.edition, redirect_uri, code_challenge: challenge, code_challenge_method: 'S256' }), {
        credentials: student(platform),
      });
    assert.match(await edition(`${EDITION_OAUTH_BASE}/authentication/callback`), /^com\.tezra\.ebooks:\/\/app\/authentication\/callback\?code=/);
    await assert.rejects(edition(DESKTOP_REDIRECT), /redirect_uri/);
  });

  it('launches the program with the redirect, as the desktop does, from the fake-browser command', async () => {
    const dir = await mkdtemp(path.join(tmpdir(), 'qm-browser-'));
    const program = path.join(dir, 'program.sh');
    await writeFile(program, `#!/bin/sh\nprintf '%s' "$1" > "${dir}/launched"\n`, { mode: 0o755 });
    const { challenge } = pkcePair();
    const bin = fileURLToPath(new URL('../bin/fake-browser', import.meta.url));
    const url = authorizationUrl(platform, { code_challenge: challenge, code_challenge_method: 'S256' });
    await promisify(execFile)(bin, [url], { env: { ...process.env, QM_BROWSER_LAUNCH: program, QM_BROWSER_USER: teacher(platform).email, QM_BROWSER_PASSWORD: teacher(platform).password } });
    let launched = '';
    for (let i = 0; i < 50 && !launched; i++) {
      launched = await readFile(path.join(dir, 'launched'), 'utf8').catch(() => '');
      if (!launched) await new Promise((r) => setTimeout(r, 50));
    }
    assert.match(launched, /^com\.quillmere\.nativeapp:\/\/app\/authentication\/callback\?code=[^&]+&state=st/);
  });

  it('signs out through the end-session page back to the OAuth scheme', async () => {
    const jar = new CookieJar();
    const tokens = await signIn(platform, student(platform), jar);
    const end = new URL(`${platform.urls.authority}/session/end`);
    end.searchParams.set('id_token_hint', tokens.id_token);
    end.searchParams.set('post_logout_redirect_uri', 'com.quillmere.nativeapp://app/logout');
    assert.match(await followSignIn(end.toString(), { jar }), /^com\.quillmere\.nativeapp:\/\/app\/logout/);
  });
});

describe('refresh tokens', () => {
  it('rotates on every use and revokes the grant when a used one comes back', async () => {
    const first = await signIn(platform, student(platform));
    const res = await refresh(platform, first.refresh_token);
    assert.equal(res.status, 200);
    const second = await res.json();
    assert.notEqual(second.refresh_token, first.refresh_token);
    assert.equal((await api(platform, second.access_token, 'POST', '/api/qm/v14/get/all', { cloudOpts: { get: true } })).status, 200);

    const reuse = await refresh(platform, first.refresh_token);
    assert.equal(reuse.status, 400);
    assert.equal((await reuse.json()).error, 'invalid_grant');
    // The stolen-token rule: the newest refresh token of the grant is gone as well.
    const after = await refresh(platform, second.refresh_token);
    assert.equal((await after.json()).error, 'invalid_grant');
  });
});

describe('identity faults', () => {
  it('refuses refreshes with invalid_grant while sign-in still works', async () => {
    const tokens = await signIn(platform, student(platform));
    const id = platform.faults.identity('invalidGrant');
    const res = await refresh(platform, tokens.refresh_token);
    assert.deepEqual([res.status, (await res.json()).error], [400, 'invalid_grant']);
    await signIn(platform, student(platform));
    platform.faults.remove(id);
    assert.equal((await refresh(platform, tokens.refresh_token)).status, 200, 'the refused token was never consumed');
  });

  it('answers 503 server_error, or drops connections, or waits, on request', async () => {
    platform.faults.identity('unavailable');
    const res = await refresh(platform, 'anything');
    assert.deepEqual([res.status, (await res.json()).error], [503, 'server_error']);

    platform.faults.clear();
    platform.faults.identity('down');
    await assert.rejects(fetch(`${platform.urls.authority}/.well-known/openid-configuration`, { method: 'HEAD' }));

    platform.faults.clear();
    platform.faults.add(identityFaults.slow(300));
    const started = Date.now();
    assert.equal((await fetch(`${platform.urls.authority}/jwks`)).status, 200);
    assert.ok(Date.now() - started >= 290);
  });
});
