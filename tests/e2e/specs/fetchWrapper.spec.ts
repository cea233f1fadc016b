import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { refresh, signIn, student, type TokenSet } from '@quillmere/test-platform/test-helpers';
import { workerCacheDir } from '../support/viteCache.ts';

type Harness = {
  configure(authority: string): void;
  setNextToken(token: string | undefined): void;
  send(url: string, method: string, token: string, body?: unknown): Promise<any>;
  verifyOnlineStatus(): Promise<boolean>;
  state(): any;
};
declare global {
  interface Window {
    __qm_harness: Harness;
  }
}

let platform: Platform;
let vite: ViteDevServer;
let harnessUrl: string;
let tokens: TokenSet;

test.beforeAll(async ({ browser }) => {
  platform = await startPlatform();
  vite = await createServer({
    configFile: new URL('../vite.config.ts', import.meta.url).pathname,
    cacheDir: workerCacheDir(new URL('../harness', import.meta.url).pathname),
    server: { port: 0 },
  });
  await vite.listen();
  harnessUrl = vite.resolvedUrls!.local[0];
  tokens = await signIn(platform, student(platform));
  // One visit lets the dev server finish preparing the page's dependencies before any test runs.
  const page = await browser.newPage();
  await page.goto(harnessUrl);
  await expect(page).toHaveTitle('ready', { timeout: 30_000 });
  await page.close();
});
test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});
test.beforeEach(() => platform.reset());

async function openHarness(page: Page) {
  await page.goto(harnessUrl);
  await expect(page).toHaveTitle('ready');
  await page.evaluate((authority) => window.__qm_harness.configure(authority), platform.urls.authority);
  // Every test starts on a fresh page, online, with no verification behind it.
  expect(await page.evaluate(() => window.__qm_harness.state())).toMatchObject({ online: true, onlineStates: [true] });
}

const annotation = (id: string) => ({
  id,
  type: 'Text',
  book: platform.seed.books?.[0]?.id ?? '65a0000000000000000000d1',
  bookType: 'PDF',
  author: '65a0000000000000000000a1',
  color: '#FFF100',
  location: { pageNumber: 1 },
  selectedText: 'photosynthesis',
  text: 'a note',
  version: '3',
  deleted: false,
  visibleInClouds: [],
  visibleToUsers: [],
  created: new Date().toISOString(),
  updated: new Date().toISOString(),
});

const send = (page: Page, path: string, method: string, token: string, body?: unknown) =>
  page.evaluate(({ url, method, token, body }) => window.__qm_harness.send(url, method, token, body), {
    url: `${platform.urls.api}${path}`,
    method,
    token,
    body,
  });

test('an accepted change is mirrored locally and reaches the server', async ({ page }) => {
  await openHarness(page);
  const id = 'aaaaaaaaaaaaaaaaaaaaaa01';
  const answer = await send(page, '/api/v14/add/annotation', 'POST', tokens.access_token, annotation(id));
  expect(answer).toMatchObject({ ok: true, status: 200 });
  const state = await page.evaluate(() => window.__qm_harness.state());
  expect(state.mirrored).toEqual([['upsert', 'annotations', id, '65a0000000000000000000a1']]);
  expect(state.queued).toEqual([]);
  expect(state.commands).toContain('plugin:http|fetch_send');
  expect(platform.log.requests({ server: 'api', path: '/api/v14/add/annotation', method: 'POST' })).toHaveLength(1);
});

test('a 400 gives an HttpError with the server message, and nothing is kept', async ({ page }) => {
  await openHarness(page);
  platform.faults.add({
    server: 'api',
    path: '/api/v14/add/annotation',
    method: 'POST',
    action: { kind: 'status', status: 400, body: { error: 'This note contains words that are not allowed' } },
  });
  const answer = await send(page, '/api/v14/add/annotation', 'POST', tokens.access_token, annotation('aaaaaaaaaaaaaaaaaaaaaa02'));
  expect(answer).toEqual({ ok: false, name: 'HttpError', status: 400, message: 'This note contains words that are not allowed' });
  const state = await page.evaluate(() => window.__qm_harness.state());
  expect(state.mirrored).toEqual([]);
  expect(state.queued).toEqual([]);
});

test('a 401 is retried once with a fresh token of the same user', async ({ page }) => {
  await openHarness(page);
  const fresh = (await (await refresh(platform, tokens.refresh_token)).json()) as TokenSet;
  tokens = { ...tokens, refresh_token: fresh.refresh_token };
  await page.evaluate((token) => window.__qm_harness.setNextToken(token), fresh.access_token);
  platform.faults.add({ server: 'api', path: '/api/v14/add/annotation', method: 'POST', times: 1, action: { kind: 'status', status: 401, body: { error: 'expired' } } });
  const answer = await send(page, '/api/v14/add/annotation', 'POST', tokens.access_token, annotation('aaaaaaaaaaaaaaaaaaaaaa03'));
  expect(answer).toMatchObject({ ok: true, status: 200 });
  const sent = platform.log.requests({ server: 'api', path: '/api/v14/add/annotation', method: 'POST' });
  expect(sent.map((entry) => entry.status)).toEqual([401, 200]);
  const state = await page.evaluate(() => window.__qm_harness.state());
  expect(state.authFailures).toBe(0);
  expect(state.queued).toEqual([]);
});

test('a network failure while online probes the provider, goes offline, queues the change, and recovers', async ({ page }) => {
  await openHarness(page);
  platform.faults.add({ server: 'api', path: '/api/v14/add/comment', method: 'POST', action: { kind: 'drop' } });
  platform.faults.identity('down');
  const answer = await send(page, '/api/v14/add/comment', 'POST', tokens.access_token, { subjectId: 'x', subjectType: 'Book', text: 'hi' });
  expect(answer.ok).toBe(true);
  expect(answer.body.queued).toBe(true);
  expect(answer.body.result.id).toMatch(/^temp-/);

  await expect.poll(() => page.evaluate(() => window.__qm_harness.state().online)).toBe(false);
  expect(platform.log.requests({ server: 'idp', path: '/.well-known/openid-configuration' }).map((entry) => entry.method)).toContain('HEAD');
  const state = await page.evaluate(() => window.__qm_harness.state());
  expect(state.queued).toEqual([expect.objectContaining({ entityType: 'comment', action: 'add', entityId: answer.body.result.id })]);
  expect(Object.keys(state.queued[0].headers).map((name: string) => name.toLowerCase())).not.toContain('authorization');
  expect(state.mirrored).toEqual([['upsert', 'comments', answer.body.result.id, '65a0000000000000000000a1']]);

  platform.faults.clear();
  expect(await page.evaluate(() => window.__qm_harness.verifyOnlineStatus())).toBe(true);
  expect(await page.evaluate(() => window.__qm_harness.state().onlineStates)).toEqual([true, false, true]);
});
