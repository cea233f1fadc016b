import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { startLoopbackCollector, type LoopbackCollector } from '@quillmere/common/testing/loopback';
import { analyticsPageConfig } from '../pages/analytics/vite.config.ts';

/**
 * The analytics and error-reporting clients in Chromium, against a loopback stand-in for both
 * services that records what they send and answers the feature-flag request.
 */
const KEY = 'phc_' + 'k'.repeat(43);
const SIGN_IN_CODE = 'SIGNINCODE0123456789';
const ACCESS_TOKEN = 'eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJzdHVkZW50LTEifQ.c2lnbmF0dXJl';

// The analytics client drops everything from a browser that says it is automated (a headless
// user agent or navigator.webdriver), so the test browser presents itself as an ordinary one.
test.use({ userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/138.0.0.0 Safari/537.36' });
test.beforeEach(async ({ page }) => {
  await page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'webdriver', { get: () => false }));
});

let collector: LoopbackCollector;
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  collector = await startLoopbackCollector({ 'beta-feedback-button': true });
  vite = await createServer(analyticsPageConfig(collector.origin));
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});

test.afterAll(async () => {
  await vite?.close();
  await collector?.close();
});

async function open(page: Page, query: string) {
  await page.goto(`${base}?${query}`);
  await expect(page).toHaveTitle('ready');
}

const isFlagsRequest = (path: string) => path.startsWith('/flags') || path.startsWith('/decide');

const api = (page: Page) => ({
  track: (name: string, properties: Record<string, unknown>) =>
    page.evaluate(([n, p]) => window.__analyticsPage.track(n as never, p), [name, properties] as const),
  signIn: (person: Record<string, unknown>) => page.evaluate((p) => window.__analyticsPage.signIn(p as never), person),
  report: (message: string) => page.evaluate((m) => window.__analyticsPage.report(m), message),
  failInside: (message: string) => page.evaluate((m) => window.__analyticsPage.failInside(m), message),
  services: () => page.evaluate(() => window.__analyticsPage.services()),
  clients: () => page.evaluate(() => window.__analyticsPage.clients()),
});

const student = {
  sub: 'student-1',
  email: 'ada@school.example',
  firstName: 'Ada',
  lastName: 'Lovelace',
  role: 'Student',
  institution: 'Hill School',
  scope: 'openid profile',
  clientId: 'desktop-client',
};

// Runs first, while the stand-in has recorded nothing yet: without a key no request may reach it.
test('without a key, events, identification and error reports send nothing and every flag is off', async ({ page }) => {
  const sent: string[] = [];
  page.on('request', (request) => {
    if (request.url().startsWith(collector.origin)) sent.push(request.url());
  });
  await open(page, '');
  expect(await api(page).services()).toEqual({ analytics: false, errorReporting: false });
  expect(await api(page).track('Webapp/TileClicked', { tile: 'book' })).toBeNull();
  await api(page).signIn(student);
  await api(page).report('nobody hears this');
  expect(await api(page).failInside('nor this')).toBe('caught');
  await expect(page.getByTestId('beta-feedback-button')).toHaveText('false');
  // Neither client exists in the page, so nothing can be sent later: no batch when the flush
  // interval comes round, no beacon when the page goes away.
  expect(await api(page).clients()).toEqual({ analytics: false, errorReporting: false });
  await page.close({ runBeforeUnload: true });
  expect(sent).toEqual([]);
  expect(collector.requests).toEqual([]);
});

test.describe('with a key pointing at the stand-in', () => {
  test('an event reaches the service under its "Webapp/" name with the build commit', async ({ page }) => {
    await open(page, `key=${KEY}`);
    expect(await api(page).services()).toEqual({ analytics: true, errorReporting: true });
    // The clients start after the page's first paint.
    await expect.poll(() => api(page).clients()).toEqual({ analytics: true, errorReporting: true });
    const recorded = await api(page).track('Webapp/CopiedReaderLink', { bookId: 'b1', cloudId: 'c1', location: '12' });
    expect(recorded?.event).toBe('Webapp/CopiedReaderLink');
    expect(recorded?.uuid).toMatch(/^[0-9a-f-]{36}$/);
    const sent = () => collector.events().find((e) => (e as { uuid?: string }).uuid === recorded?.uuid);
    await expect.poll(sent, { timeout: 15_000 }).toBeTruthy();
    const event = sent()!;
    expect(event.event).toBe('Webapp/CopiedReaderLink');
    expect(event.properties).toMatchObject({
      bookId: 'b1',
      cloudId: 'c1',
      location: '12',
      commitSHA: 'abc1234',
      commitDate: Date.parse('2024-05-01T10:00:00Z'),
      token: KEY,
    });
  });

  test('signing in identifies the person by sub with the person properties', async ({ page }) => {
    await open(page, `key=${KEY}`);
    await api(page).signIn(student);
    await expect
      .poll(() => collector.events().find((e) => e.event === '$identify' && e.properties.distinct_id === 'student-1'), { timeout: 15_000 })
      .toBeTruthy();
    const identify = collector.events().find((e) => e.event === '$identify' && e.properties.distinct_id === 'student-1')!;
    expect(identify.$set).toMatchObject({
      email: 'ada@school.example',
      name: 'Ada Lovelace',
      role: 'Student',
      institution: 'Hill School',
      scope: 'openid profile',
      clientId: 'desktop-client',
    });
    // Events after the sign-in carry the person.
    await api(page).track('Webapp/TileClicked', { tile: 'after sign-in' });
    await expect
      .poll(() => collector.events().find((e) => e.event === 'Webapp/TileClicked' && e.properties.tile === 'after sign-in')?.properties.distinct_id, { timeout: 15_000 })
      .toBe('student-1');
  });

  test('the flag that the service answers is read through the client once the flags have loaded', async ({ page }) => {
    const before = collector.requests.length;
    await open(page, `key=${KEY}`);
    await expect(page.getByTestId('beta-feedback-button')).toHaveText('true', { timeout: 15_000 });
    expect(collector.requests.slice(before).some((r) => isFlagsRequest(r.path))).toBe(true);
  });

  test('an error report reaches the service without the sign-in code or tokens from the page address and the message', async ({ page }) => {
    const before = collector.requests.length;
    await open(page, `key=${KEY}&code=${SIGN_IN_CODE}&state=xyz#access_token=${ACCESS_TOKEN}`);
    expect(await api(page).failInside(`Renewal failed for Bearer ${ACCESS_TOKEN} at https://id.example/cb?code=${SIGN_IN_CODE}`)).toBe('caught');
    await expect
      .poll(() => collector.errorReports().some((r) => JSON.stringify(r).includes('Renewal failed for')), { timeout: 15_000 })
      .toBe(true);
    const report = collector.errorReports().find((r) => JSON.stringify(r).includes('Renewal failed for'))!;
    const text = JSON.stringify(report);
    expect(text).toContain('[Filtered]');
    // Let the analytics client send its page view too, which carries the same address.
    await api(page).track('Webapp/TileClicked', { tile: 'flush' });
    await expect.poll(() => collector.events().some((e) => e.properties.tile === 'flush'), { timeout: 15_000 }).toBe(true);
    // The exception report and every analytics event are clean.
    expect(JSON.stringify(collector.errorReports())).not.toContain(SIGN_IN_CODE);
    expect(JSON.stringify(collector.errorReports())).not.toContain(ACCESS_TOKEN);
    const events = collector.requests.slice(before).filter((r) => !isFlagsRequest(r.path) && !r.path.includes('/envelope'));
    expect(events.length).toBeGreaterThan(0);
    for (const request of events) {
      expect(request.body, request.path).not.toContain(SIGN_IN_CODE);
      expect(request.body, request.path).not.toContain(ACCESS_TOKEN);
    }
  });

  // The feature-flag request does not pass through the analytics client's before_send, and it
  // carried the person's first page address: the sign-in callback, code and token included.
  test('the feature-flag request carries no sign-in code or token from the first page address', async ({ page }) => {
    const before = collector.requests.length;
    await open(page, `key=${KEY}&code=${SIGN_IN_CODE}&state=xyz#access_token=${ACCESS_TOKEN}`);
    await expect(page.getByTestId('beta-feedback-button')).toHaveText('true', { timeout: 15_000 });
    const flagRequests = () => collector.requests.slice(before).filter((r) => isFlagsRequest(r.path));
    await expect.poll(() => flagRequests().length, { timeout: 15_000 }).toBeGreaterThan(0);
    for (const request of flagRequests()) {
      expect(request.body, request.path).not.toContain(SIGN_IN_CODE);
      expect(request.body, request.path).not.toContain(ACCESS_TOKEN);
      expect(request.body, request.path).not.toContain('state=xyz');
    }
  });

  test('a first page address that an earlier run kept is not sent with the feature-flag request', async ({ page }) => {
    const callback = `http://127.0.0.1/authentication/callback?code=${SIGN_IN_CODE}&state=xyz`;
    await page.addInitScript(
      ([key, url]) => localStorage.setItem(`ph_${key}_posthog`, JSON.stringify({ $initial_person_info: { r: url, u: url } })),
      [KEY, callback] as const,
    );
    const before = collector.requests.length;
    await open(page, `key=${KEY}`);
    await expect(page.getByTestId('beta-feedback-button')).toHaveText('true', { timeout: 15_000 });
    const flagRequests = () => collector.requests.slice(before).filter((r) => isFlagsRequest(r.path));
    await expect.poll(() => flagRequests().length, { timeout: 15_000 }).toBeGreaterThan(0);
    for (const request of flagRequests()) expect(request.body, request.path).not.toContain(SIGN_IN_CODE);
  });

  // Traces are sent span by span, outside the error reports' before-send hook; the page load's
  // span records the whole page address.
  test('the page-load trace reaches error reporting without the sign-in code or token', async ({ page }) => {
    const before = collector.requests.length;
    await open(page, `key=${KEY}&code=${SIGN_IN_CODE}&state=xyz#access_token=${ACCESS_TOKEN}`);
    const pageLoadTrace = () =>
      collector.requests.slice(before).find((r) => r.path.includes('/envelope') && r.body.includes('"pageload"') && r.body.includes('url.full'));
    await expect.poll(() => Boolean(pageLoadTrace()), { timeout: 20_000 }).toBe(true);
    expect(pageLoadTrace()!.body).toContain(`code=[Filtered]`);
    for (const request of collector.requests.slice(before).filter((r) => r.path.includes('/envelope'))) {
      expect(request.body, request.path).not.toContain(SIGN_IN_CODE);
      expect(request.body, request.path).not.toContain(ACCESS_TOKEN);
      expect(request.body, request.path).not.toContain('state=xyz');
    }
  });
});
