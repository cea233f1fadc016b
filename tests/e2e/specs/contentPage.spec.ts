import { expect, test, type Page } from '@playwright/test';
import { DEMO_STUDENT_ID } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * "/content" in a browser build: the platform's stand-in content manager in the frame, the state
 * messages it receives once it is ready, and its way home.
 */
const app = withReaderApp(5197);

const frameOf = (page: Page) => page.frameLocator('iframe[title="Content manager"]');
/** The types of the messages the stand-in has received, in order; none before its frame is there. */
async function received(page: Page): Promise<string[]> {
  const frame = page.frames().find((f) => f.url().startsWith(app.platform.urls.content));
  if (!frame) return [];
  return frame.evaluate(() => ((window as unknown as { received?: { type: string }[] }).received ?? []).map((m) => m.type)).catch(() => []);
}

/** Goes to "/content" inside the running app, as a link would, once the home page has loaded. */
const openContent = (page: Page) =>
  page.evaluate(() => {
    history.pushState({}, '', '/content');
    dispatchEvent(new PopStateEvent('popstate'));
  });

test('the content manager gets the four state messages once ready, a cloud change again, and its Home goes home', async ({ page }) => {
  await signInStudent(page, app);
  await page.getByRole('searchbox', { name: 'Search clouds and content' }).waitFor();
  await openContent(page);
  await expect(page).toHaveTitle('Quillmere App | Content');
  await expect(frameOf(page).getByRole('heading', { name: 'Content manager' })).toBeVisible();
  await expect(page.getByText('Loading content manager...')).toHaveCount(0);
  await expect.poll(() => received(page)).toEqual(['CLOUD_STATE_UPDATE', 'USER_STATE_UPDATE', 'BOOKS_STATE_UPDATE', 'TAG_STATE_UPDATE']);

  // A new cloud on the server reaches the page with the refresh that focus brings, and the frame with it.
  app.platform.store().addCloud({ id: '', name: 'Chess Club', description: '', members: [DEMO_STUDENT_ID], admins: [DEMO_STUDENT_ID], books: [] }, DEMO_STUDENT_ID);
  await page.evaluate(() => {
    window.dispatchEvent(new Event('blur'));
    window.dispatchEvent(new Event('focus'));
  });
  await expect.poll(async () => (await received(page)).filter((type) => type === 'CLOUD_STATE_UPDATE').length).toBe(2);

  // A window other than the frame cannot send the page home, even with a well-formed message.
  await page.evaluate(() => window.postMessage(btoa(JSON.stringify({ type: 'HOME' })), '*'));
  await page.waitForTimeout(300);
  expect(new URL(page.url()).pathname).toBe('/content');

  const refreshed = app.platform.log.requests({ server: 'api', path: '/api/qm/v14/get/all' }).length;
  await frameOf(page).getByRole('button', { name: 'Home' }).click();
  await page.waitForURL((url) => url.pathname === '/');
  expect(app.platform.log.requests({ server: 'api', path: '/api/qm/v14/get/all' }).length).toBeGreaterThan(refreshed);
  await expect(page.locator('[data-testid="cloud-card"][aria-label="Chess Club"]')).toBeVisible();
});

test('a later visit connects a new frame, which alone gets the messages', async ({ page }) => {
  await signInStudent(page, app);
  await page.getByRole('searchbox', { name: 'Search clouds and content' }).waitFor();
  await openContent(page);
  await expect.poll(() => received(page)).toHaveLength(4);
  await frameOf(page).getByRole('button', { name: 'Home' }).click();
  await page.waitForURL((url) => url.pathname === '/');
  await page.getByRole('searchbox', { name: 'Search clouds and content' }).waitFor();
  await openContent(page);
  await expect.poll(() => received(page)).toEqual(['CLOUD_STATE_UPDATE', 'USER_STATE_UPDATE', 'BOOKS_STATE_UPDATE', 'TAG_STATE_UPDATE']);
});
