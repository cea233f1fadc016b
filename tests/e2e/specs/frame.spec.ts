import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { workerCacheDir } from '../support/viteCache.ts';

/**
 * The application frame in a browser build against the local platform: the web client's own
 * entry and vite configuration, with its build values pointed at this platform.
 */
let platform: Platform;
let vite: ViteDevServer;
let origin: string;

test.beforeAll(async () => {
  platform = await startPlatform({ browserOrigins: [], tourOfferAnswered: true });
  // The build-values plugin reads these when the server starts.
  process.env.QM_API_ORIGIN = platform.urls.api;
  process.env.QM_AUTHORITY = platform.urls.authority;
  vite = await createServer({
    configFile: new URL('../../../apps/reader-wrapper/vite.config.ts', import.meta.url).pathname,
      // The app's configuration loads the build-values plugin from its package, in TypeScript.
      configLoader: 'runner',
    cacheDir: workerCacheDir(new URL('../../../apps/reader-wrapper', import.meta.url).pathname),
    logLevel: 'warn',
    server: { host: '127.0.0.1', port: 5173, strictPort: true },
  });
  await vite.listen();
  origin = 'http://localhost:5173';
});
test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});
// The home page loads the user's saved layout with a full load of its own; a rule that only
// marks those requests (a delay of nothing) tells them apart from the frame's loads in the log.
let layoutLoadRule: number;
test.beforeEach(() => {
  platform.reset();
  layoutLoadRule = platform.faults.add({
    server: 'api',
    method: 'POST',
    path: '/api/qm/v14/get/all',
    bodyIncludes: '"appStateOpts":{"get":true',
    action: { kind: 'delay', ms: 0 },
  });
});

async function signIn(page: Page, address = '/') {
  await page.goto(origin + address);
  await page.waitForURL((url) => url.origin === platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', 'sam.student@demo-school.test');
  await page.fill('input[name=password]', 'student-pass');
  await page.click('button[type=submit]');
}

/** The home page's cloud cards, each labelled with its cloud's name. */
const cloudCards = (page: Page) => page.getByTestId('cloud-card');
// The student's clouds by name, then the two clouds the client makes itself, at the bottom by default.
const STUDENT_CARDS = ['Reading Club', 'Year 9 English', 'Year 9 Science', 'My Interactive Logins', 'My Content'];
const cardNames = (page: Page) => cloudCards(page).evaluateAll((cards) => cards.map((card) => card.getAttribute('aria-label')));
const fullLoads = () =>
  platform.log.requests({ server: 'api', method: 'POST', path: '/api/qm/v14/get/all' }).filter((entry) => entry.faultId !== layoutLoadRule);

test('signed in, the home page lists the clouds of the student under the title "Home"', async ({ page }) => {
  await signIn(page);
  await expect(cloudCards(page)).toHaveCount(STUDENT_CARDS.length, { timeout: 30_000 });
  expect(await cardNames(page)).toEqual(STUDENT_CARDS);
  await expect(page).toHaveTitle('Quillmere App | Home');
  expect(fullLoads()).toHaveLength(3);
});

test('a first load that fails twice is tried a third time about 2 s and 6 s after the first', async ({ page }) => {
  // Each try asks for people, clouds and books; the first six answers fail.
  platform.faults.add({
    server: 'api',
    path: '/api/qm/v14/get/all',
    bodyIncludes: '"appStateOpts":{"get":false',
    times: 6,
    action: { kind: 'status', status: 503 },
  });
  await signIn(page);
  await expect(cloudCards(page)).toHaveCount(STUDENT_CARDS.length, { timeout: 30_000 });
  const loads = fullLoads();
  expect(loads.map((entry) => entry.status)).toEqual([503, 503, 503, 503, 503, 503, 200, 200, 200]);
  const t0 = Date.parse(loads[0].time);
  const starts = [loads[0], loads[3], loads[6]].map((entry) => Date.parse(entry.time) - t0);
  expect(starts[1]).toBeGreaterThanOrEqual(1_900);
  expect(starts[1]).toBeLessThan(3_500);
  expect(starts[2]).toBeGreaterThanOrEqual(5_800);
  expect(starts[2]).toBeLessThan(8_000);
});

test('an old reader address lands on the reader under the title "Reader", and an unknown address shows home', async ({ page }) => {
  await signIn(page);
  await expect(cloudCards(page)).toHaveCount(STUDENT_CARDS.length, { timeout: 30_000 });
  await page.evaluate(() => {
    window.history.pushState({}, '', '/reader/c1/d1?p=4');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await expect(page).toHaveURL(`${origin}/read/c1/d1`);
  await expect(page).toHaveTitle('Quillmere App | Reader');
  await page.evaluate(() => {
    window.history.pushState({}, '', '/no/such/page');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await expect(page).toHaveTitle('Quillmere App | Home');
  await expect(cloudCards(page)).toHaveCount(STUDENT_CARDS.length);
});
