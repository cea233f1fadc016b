import type http from 'node:http';
import { randomBytes } from 'node:crypto';
import Provider, { errors, type Configuration, type KoaContextWithOIDC } from 'oidc-provider';
import { exportJWK, generateKeyPair, type JSONWebKeySet } from 'jose';
import type { SeedAccount } from '../seed/demo-school.ts';
import { applyCors, isAllowedOrigin, readBody, sendHtml, sendJson } from '../http-util.ts';
import { bearerToken, createAccessTokenVerifier } from '../api/tokens.ts';
import { clientMetadata, SCOPE } from './clients.ts';
import { loginPage, logoutPage } from './login-page.ts';

export interface IdentityOptions {
  issuer: string;
  /** The API origin: the resource the access tokens are for, and their audience. */
  apiOrigin: string;
  accounts: () => readonly SeedAccount[];
  browserOrigins: readonly string[];
  accessTokenTtlSeconds: number;
}

export interface Identity {
  handler: (req: http.IncomingMessage, res: http.ServerResponse) => Promise<void>;
  publicJwks: JSONWebKeySet;
  provider: Provider;
}

/** The claims of the access token that the web client decodes to know its user. */
function userClaims(account: SeedAccount, clientId: string | undefined) {
  return {
    userId: account.id,
    email: account.email,
    firstName: account.firstName,
    lastName: account.lastName,
    institution: account.institution,
    role: account.role,
    permissions: account.permissions,
    userScopes: account.userScopes,
    ...(account.userScopes.length > 0 ? { userScope: account.userScopes.join(' ') } : {}),
    clientId,
  };
}

function profileClaims(account: SeedAccount) {
  return {
    sub: account.id,
    email: account.email,
    email_verified: true,
    given_name: account.firstName,
    family_name: account.lastName,
    name: `${account.firstName} ${account.lastName}`,
  };
}

export async function createIdentity(options: IdentityOptions): Promise<Identity> {
  const { privateKey } = await generateKeyPair('RS256', { extractable: true });
  const jwk = { ...(await exportJWK(privateKey)), kid: `qm-${randomBytes(4).toString('hex')}`, alg: 'RS256', use: 'sig' };
  // Only the public members of the RSA key go into the key set.
  const publicJwk = { kty: jwk.kty, n: jwk.n, e: jwk.e, kid: jwk.kid, alg: jwk.alg, use: jwk.use };
  const publicJwks = { keys: [publicJwk] } as JSONWebKeySet;
  const findAccount = (id: string) => options.accounts().find((a) => a.id === id);

  const configuration: Configuration = {
    clients: clientMetadata(options.browserOrigins),
    jwks: { keys: [jwk] },
    cookies: { keys: [randomBytes(32).toString('hex')] },
    scopes: ['openid', 'profile', 'email', 'offline_access'],
    claims: {
      openid: ['sub'],
      email: ['email', 'email_verified'],
      profile: ['name', 'given_name', 'family_name'],
    },
    // Without this the identity token would lose the profile whenever an access token is issued.
    conformIdTokenClaims: false,
    pkce: { required: () => true },
    routes: {
      authorization: '/auth',
      token: '/token',
      end_session: '/session/end',
      jwks: '/jwks',
    },
    // The provider's own user-info endpoint only accepts opaque tokens; "/userinfo" is answered
    // below for the JWT access tokens the program holds.
    discovery: { userinfo_endpoint: `${options.issuer}/userinfo` },
    features: {
      devInteractions: { enabled: false },
      userinfo: { enabled: false },
      revocation: { enabled: true },
      rpInitiatedLogout: {
        enabled: true,
        logoutSource: async (ctx, form) => {
          ctx.type = 'html';
          ctx.body = logoutPage(form);
        },
      },
      resourceIndicators: {
        enabled: true,
        defaultResource: () => options.apiOrigin,
        useGrantedResource: () => true,
        getResourceServerInfo: (_ctx, indicator) => {
          if (indicator !== options.apiOrigin) throw new errors.InvalidTarget();
          return {
            scope: SCOPE,
            audience: options.apiOrigin,
            accessTokenTTL: options.accessTokenTtlSeconds,
            accessTokenFormat: 'jwt',
            jwt: { sign: { alg: 'RS256' } },
          };
        },
      },
    },
    // Every refresh returns a new refresh token; presenting a consumed one revokes the grant.
    rotateRefreshToken: true,
    // A sign-in with prompt=login drops offline_access by the standard's rule; the program still
    // needs a refresh token to renew its session, so one is issued whenever the client may use it.
    issueRefreshToken: async (_ctx, client) => client.grantTypeAllowed('refresh_token'),
    extraTokenClaims: async (_ctx, token) => {
      if (token.kind !== 'AccessToken' || !token.accountId) return undefined;
      const account = findAccount(token.accountId);
      return account ? userClaims(account, token.clientId) : undefined;
    },
    findAccount: async (_ctx, id) => {
      const account = findAccount(id);
      return account ? { accountId: id, claims: async () => profileClaims(account) } : undefined;
    },
    interactions: { url: (_ctx, interaction) => `/interaction/${interaction.uid}` },
    ttl: {
      AccessToken: options.accessTokenTtlSeconds,
      AuthorizationCode: 120,
      IdToken: options.accessTokenTtlSeconds,
      Interaction: 3600,
      Session: 14 * 24 * 3600,
      Grant: 14 * 24 * 3600,
      RefreshToken: 14 * 24 * 3600,
    },
    clientBasedCORS: (_ctx, origin) => isAllowedOrigin(origin, options.browserOrigins),
    renderError: async (ctx: KoaContextWithOIDC, out) => {
      ctx.type = 'html';
      ctx.body = `<!doctype html><html><body><h1>${out.error}</h1><p>${out.error_description ?? ''}</p></body></html>`;
    },
  };
  const provider = new Provider(options.issuer, configuration);
  // The provider warns about settings meant for production; this platform only runs on loopback.
  provider.on('server_error', (_ctx, err) => console.error('[test-platform idp]', err));
  const callback = provider.callback();
  const verifier = createAccessTokenVerifier(publicJwks, options.issuer, options.apiOrigin);

  async function interaction(req: http.IncomingMessage, res: http.ServerResponse, path: string) {
    const details = await provider.interactionDetails(req, res);
    if (req.method === 'GET' && path === `/interaction/${details.uid}`) {
      return sendHtml(res, 200, loginPage(details.uid, options.accounts()));
    }
    if (req.method !== 'POST' || path !== `/interaction/${details.uid}/login`) {
      return sendHtml(res, 404, 'Not found');
    }
    const form = new URLSearchParams((await readBody(req)).toString('utf8'));
    const account = options.accounts().find((a) => a.email.toLowerCase() === (form.get('email') ?? '').trim().toLowerCase());
    if (!account || account.password !== form.get('password')) {
      return sendHtml(res, 401, loginPage(details.uid, options.accounts(), 'Wrong e-mail or password.'));
    }
    const clientId = String(details.params.client_id);
    const scope = String(details.params.scope ?? SCOPE);
    const grant = details.grantId
      ? ((await provider.Grant.find(details.grantId)) ?? new provider.Grant({ accountId: account.id, clientId }))
      : new provider.Grant({ accountId: account.id, clientId });
    // The platform's own clients need no consent screen: signing in grants what they ask for.
    grant.addOIDCScope(scope);
    grant.addResourceScope(options.apiOrigin, scope);
    const grantId = await grant.save();
    await provider.interactionFinished(req, res, { login: { accountId: account.id }, consent: { grantId } }, { mergeWithLastSubmission: false });
  }

  async function userinfo(req: http.IncomingMessage, res: http.ServerResponse) {
    if (applyCors(req, res, options.browserOrigins)) return;
    const token = bearerToken(req.headers.authorization);
    const account = token ? await verifier.verify(token).then((p) => findAccount(String(p.sub)), () => undefined) : undefined;
    if (!account) {
      res.setHeader('WWW-Authenticate', 'Bearer error="invalid_token"');
      return sendJson(res, 401, { error: 'invalid_token' });
    }
    sendJson(res, 200, profileClaims(account));
  }

  const handler = async (req: http.IncomingMessage, res: http.ServerResponse) => {
    const path = new URL(req.url ?? '/', 'http://idp.invalid').pathname;
    if (path.startsWith('/interaction/')) {
      return interaction(req, res, path).catch((err: unknown) => {
        // Without its cookie an interaction cannot go on; the user has to start the sign-in again.
        if (err instanceof errors.SessionNotFound) return sendHtml(res, 400, 'This sign-in has expired. Start it again from the program.');
        throw err;
      });
    }
    if (path === '/userinfo') return userinfo(req, res);
    if (req.method === 'HEAD' && path === '/.well-known/openid-configuration') {
      // The program probes the provider with HEAD; the answer object already knows to send no body.
      req.method = 'GET';
    }
    // The provider's handler answers its own errors; the promise only says when it is done.
    void callback(req, res);
  };
  return { handler, publicJwks, provider };
}
