import { createHash, randomBytes } from 'node:crypto';
import { followSignIn, type CookieJar } from '../src/browser/stand-in.ts';
import { DESKTOP_OAUTH_BASE, SCOPE } from '../src/identity/clients.ts';
import type { Platform } from '../src/platform.ts';
import type { SeedAccount } from '../src/seed/demo-school.ts';

export const DESKTOP_REDIRECT = `${DESKTOP_OAUTH_BASE}/authentication/callback`;

export interface TokenSet {
  access_token: string;
  refresh_token: string;
  id_token: string;
  expires_in: number;
  scope: string;
}

export function pkcePair() {
  const verifier = randomBytes(32).toString('base64url');
  return { verifier, challenge: createHash('sha256').update(verifier).digest('base64url') };
}

export function authorizationUrl(platform: Platform, params: Record<string, string>): string {
  const url = new URL(`${platform.urls.authority}/auth`);
  const all = { client_id: platform.clients.desktop, redirect_uri: DESKTOP_REDIRECT, response_type: 'code', scope: SCOPE, state: 'st', nonce: 'nc', ...params };
  for (const [k, v] of Object.entries(all)) if (v !== '') url.searchParams.set(k, v);
  return url.toString();
}

export const postToken = (platform: Platform, form: Record<string, string>) =>
  fetch(`${platform.urls.authority}/token`, {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(form),
  });

export const refresh = (platform: Platform, refreshToken: string) =>
  postToken(platform, { grant_type: 'refresh_token', refresh_token: refreshToken, client_id: platform.clients.desktop });

/** Signs a seeded user in through the stand-in browser and exchanges the code, as the program does. */
export async function signIn(platform: Platform, account: SeedAccount, jar?: CookieJar): Promise<TokenSet> {
  const { verifier, challenge } = pkcePair();
  const redirect = await followSignIn(authorizationUrl(platform, { code_challenge: challenge, code_challenge_method: 'S256' }), {
    credentials: account,
    jar,
  });
  const code = new URL(redirect).searchParams.get('code');
  if (!code) throw new Error(`no code in ${redirect}`);
  const res = await postToken(platform, {
    grant_type: 'authorization_code',
    code,
    redirect_uri: DESKTOP_REDIRECT,
    client_id: platform.clients.desktop,
    code_verifier: verifier,
  });
  if (res.status !== 200) throw new Error(`token exchange failed: ${res.status} ${await res.text()}`);
  return (await res.json()) as TokenSet;
}

export const decodePayload = (jwt: string) => JSON.parse(Buffer.from(jwt.split('.')[1], 'base64url').toString('utf8'));

/** Calls the REST API with a Bearer token and a JSON body, answering the status and parsed body. */
export async function api(platform: Platform, token: string | undefined, method: string, path: string, body?: unknown) {
  const res = await fetch(`${platform.urls.api}${path}`, {
    method,
    headers: { ...(token ? { authorization: `Bearer ${token}` } : {}), 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  let json: any;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: res.status, json, text, headers: res.headers };
}

export const student = (platform: Platform) => platform.seed.accounts.find((a) => a.role === 'Student')!;
export const teacher = (platform: Platform) => platform.seed.accounts.find((a) => a.role === 'Teacher')!;

export const objectId = () => randomBytes(12).toString('hex');
