import { expect, test, type Page } from '@playwright/test';
import { createServer, type Plugin, type ViteDevServer } from 'vite';
import { quillmereBuildValues } from '@quillmere/common/vite-plugin';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { workerCacheDir } from '../support/viteCache.ts';

/**
 * The sign-in session in a browser build, against the local identity provider:
 * the page below mounts the real AuthProvider and AuthenticatedSection as the
 * web client's browser client id, with its http://localhost redirect.
 */
const PAGE_MODULE = `
import { createElement as h } from 'react';
import { createRoot } from 'react-dom/client';
import { AuthProvider, AuthenticatedSection, useQuillmereAuth } from '@quillmere/common';

const cfg = window.__authConfig;
function Home() {
  const { user, logout } = useQuillmereAuth();
  return h('main', null,
    h('p', { id: 'who' }, user ? user.email + ' ' + user.role : 'nobody'),
    h('button', { onClick: () => logout() }, 'Sign out'));
}
const origin = window.location.origin;
createRoot(document.getElementById('root')).render(
  h(AuthProvider, {
    authority: cfg.authority,
    client_id: cfg.clientId,
    redirect_uri: origin + '/authentication/callback',
    post_logout_redirect_uri: origin,
    silent_redirect_uri: origin + '/authentication/silent_callback',
  }, h(AuthenticatedSection, null, h(Home))));
`;

function authPage(): Plugin {
  const id = 'virtual:auth-page';
  const html = `<!doctype html><html><head><meta charset="utf-8"><title>auth</title></head><body><div id="root"></div><script type="module" src="/@id/__x00__${id}"></script></body></html>`;
  return {
    name: 'auth-page',
    resolveId: (source) => (source === id ? `\0${id}` : undefined),
    load: (resolved) => (resolved === `\0${id}` ? PAGE_MODULE : undefined),
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const path = (req.url ?? '/').split('?')[0];
        if (req.method !== 'GET' || !(path === '/' || path.startsWith('/authentication/') || path === '/logout')) return next();
        res.setHeader('content-type', 'text/html');
        server.transformIndexHtml(req.url ?? '/', html).then((page) => res.end(page), next);
      });
    },
  };
}

let platform: Platform;
let vite: ViteDevServer;
let origin: string;

test.beforeAll(async () => {
  vite = await createServer({
    configFile: false,
    root: new URL('..', import.meta.url).pathname,
    cacheDir: workerCacheDir(new URL('..', import.meta.url).pathname),
    logLevel: 'warn',
    plugins: [quillmereBuildValues(), authPage()],
    server: { host: '127.0.0.1', port: 0 },
    optimizeDeps: { include: ['react', 'react-dom/client', 'oidc-client-ts', 'jwt-decode'] },
  });
  await vite.listen();
  const port = new URL(vite.resolvedUrls!.local[0]).port;
  origin = `http://localhost:${port}`;
  platform = await startPlatform({ browserOrigins: [origin], accessTokenTtlSeconds: 20, tourOfferAnswered: true });
});
test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});
test.beforeEach(() => platform.reset());

async function openSignedIn(page: Page, account = { email: 'sam.student@demo-school.test', password: 'student-pass' }) {
  await page.addInitScript((cfg) => Object.assign(window, { __authConfig: cfg }), {
    authority: platform.urls.authority,
    clientId: platform.clients.web,
  });
  await page.goto(origin);
  // No stored user: the page goes to the provider's sign-in form at once.
  await page.waitForURL((url) => url.origin === platform.urls.authority);
  await page.fill('input[name=email]', account.email);
  await page.fill('input[name=password]', account.password);
  await page.click('button[type=submit]');
  await expect(page.locator('#who')).toHaveText(`${account.email} Student`, { timeout: 15_000 });
}

test('a browser build signs in with the code flow and PKCE and comes back to the page', async ({ page }) => {
  const lines: string[] = [];
  page.on('console', (message) => lines.push(message.text()));
  await openSignedIn(page);
  expect(new URL(page.url()).pathname).toBe('/');
  const authorize = platform.log.requests({ server: 'idp', path: '/auth' })[0];
  expect(authorize.query).toMatchObject({ client_id: 'REU5956', response_type: 'code', code_challenge_method: 'S256' });
  const stored = await page.evaluate(() => Object.keys(sessionStorage).filter((key) => key.startsWith('oidc.user:')));
  expect(stored).toEqual([`oidc.user:${platform.urls.authority}:REU5956`]);
  // No code, token or provider address reaches the console.
  expect(lines.join('\n')).not.toMatch(/code=|eyJ|access_token|127\.0\.0\.1/);
});

test('renewal rotates the refresh token without ever presenting a used one', async ({ page }) => {
  await openSignedIn(page);
  const firstToken = await page.evaluate(() => JSON.parse(sessionStorage.getItem(Object.keys(sessionStorage).find((k) => k.startsWith('oidc.user:'))!)!).access_token);
  // Tokens live 20 s here, so renewals come round every 10 s; focus wake-ups meanwhile join the same flight.
  // The token requests the provider has answered so far.
  const tokenCalls = () => platform.log.requests({ server: 'idp', path: '/token', method: 'POST' }).filter((entry) => entry.status !== undefined);
  // Until three renewals have been answered: after each, two wake-ups at the same moment must
  // share one token request, and a refresh token presented twice would be refused.
  for (let seen = tokenCalls().length; tokenCalls().length < 3; seen = tokenCalls().length) {
    await page.evaluate(() => {
      window.dispatchEvent(new Event('focus'));
      window.dispatchEvent(new Event('online'));
    });
    await expect.poll(() => tokenCalls().length, { timeout: 15_000 }).toBeGreaterThan(seen);
    // The second wake-up's own request would have gone out beside the first, answered or not.
    expect(platform.log.requests({ server: 'idp', path: '/token', method: 'POST' })).toHaveLength(seen + 1);
    expect(tokenCalls().map((entry) => entry.status)).toEqual(tokenCalls().map(() => 200));
  }
  const latest = await page.evaluate(() => JSON.parse(sessionStorage.getItem(Object.keys(sessionStorage).find((k) => k.startsWith('oidc.user:'))!)!).access_token);
  expect(latest).not.toBe(firstToken);
  await expect(page.locator('#who')).toHaveText(/sam\.student/);
});

test('sign-out ends the provider session and the next sign-in asks for the password again', async ({ page }) => {
  await openSignedIn(page);
  await page.click('text=Sign out');
  // The provider asks to confirm the end of its session, then sends the page to /logout.
  const confirm = page.locator('button[type=submit]', { hasText: 'Sign out' });
  await confirm.click();
  await page.waitForURL((url) => url.origin === platform.urls.authority && url.pathname.startsWith('/interaction'), { timeout: 15_000 });
  await expect(page.locator('input[name=password]')).toBeVisible();
  expect(platform.log.requests({ server: 'idp', path: '/session/end*' }).length).toBeGreaterThan(0);
  const stored = await page.evaluate(() => Object.keys(sessionStorage).filter((key) => key.startsWith('oidc.user:')));
  expect(stored).toEqual([]);
});
