import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { workerCacheDir } from './viteCache.ts';

export interface ReaderApp {
  /** The local platform; set once the servers of the test file have started. */
  platform: Platform;
  /** The app's address on its own port. */
  origin: string;
}

/**
 * Starts the local platform and the application's Vite server around the tests of a file, with
 * the platform back to its seeded records before each test. Each test file gives the app its own
 * port, which each parallel worker moves by a thousand, so that files can run side by side. The
 * answer is filled in when the servers are up.
 */
export function withReaderApp(port: number): ReaderApp {
  const app = {} as ReaderApp;
  let vite: ViteDevServer | undefined;
  test.beforeAll(async () => {
    const workerPort = port + 1000 * test.info().parallelIndex;
    app.origin = `http://localhost:${workerPort}`;
    // The accounts have answered the tours' first-visit offer, so that it is not over the home page.
    app.platform = await startPlatform({ browserOrigins: [app.origin], tourOfferAnswered: true });
    // The build-values plugin reads these when the server starts.
    process.env.QM_API_ORIGIN = app.platform.urls.api;
    process.env.QM_AUTHORITY = app.platform.urls.authority;
    process.env.QM_CONTENT_HOST = app.platform.urls.content;
    vite = await createServer({
      configFile: new URL('../../../apps/reader-wrapper/vite.config.ts', import.meta.url).pathname,
      // The app's configuration loads the build-values plugin from its package, in TypeScript.
      configLoader: 'runner',
      cacheDir: workerCacheDir(new URL('../../../apps/reader-wrapper', import.meta.url).pathname),
      logLevel: 'warn',
      server: { host: '127.0.0.1', port: workerPort, strictPort: true },
    });
    await vite.listen();
  });
  test.afterAll(async () => {
    await vite?.close();
    await app.platform?.stop();
  });
  test.beforeEach(() => app.platform.reset());
  return app;
}

/**
 * In a computer's browser the app offers to open the desktop program in a card at the bottom;
 * tests about the pages give the offer its "Not now" for the tab before the app starts.
 */
export async function dismissOpenInAppOffer(page: Page) {
  await page.addInitScript(() => sessionStorage.setItem('quillmere.openInApp.dismissed', '1'));
}

/** Signs a demo account in through the platform's sign-in page and waits for the home page's clouds. */
export async function signInAs(page: Page, app: ReaderApp, email: string, password: string) {
  await dismissOpenInAppOffer(page);
  await page.goto(app.origin + '/');
  await page.waitForURL((url) => url.origin === app.platform.urls.authority, { timeout: 30_000 });
  await page.fill('input[name=email]', email);
  await page.fill('input[name=password]', password);
  await page.click('button[type=submit]');
  await expect(page.getByTestId('cloud-card').first()).toBeVisible({ timeout: 45_000 });
}

/** Signs the demo student in and waits for the home page's clouds. */
export const signInStudent = (page: Page, app: ReaderApp) => signInAs(page, app, 'sam.student@demo-school.test', 'student-pass');

/** Signs the demo teacher in and waits for the home page's clouds. */
export const signInTeacher = (page: Page, app: ReaderApp) => signInAs(page, app, 'tara.teacher@demo-school.test', 'teacher-pass');
