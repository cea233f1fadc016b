import { expect, test } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { dictionaryText } from '@quillmere/test-platform/dictionary';
import { signIn, student } from '@quillmere/test-platform/test-helpers';
import { dictionaryPageConfig } from '../pages/dictionary/vite.config.ts';

/**
 * The dictionary opened by its flag, on the application store, against the local platform's
 * dictionary, which sends its answer in pieces with pauses between them.
 */
let platform: Platform;
let vite: ViteDevServer;
let base: string;
let token: string;

test.beforeAll(async () => {
  platform = await startPlatform();
  token = (await signIn(platform, student(platform))).access_token;
  vite = await createServer(dictionaryPageConfig());
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});
test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});
test.beforeEach(() => {
  platform.log.clear();
  platform.faults.clear();
});

async function openDictionary(page: import('@playwright/test').Page, text: string) {
  await page.goto(`${base}?${new URLSearchParams({ api: platform.urls.api, token })}`);
  await page.waitForFunction(() => window.__dialogs !== undefined);
  await page.evaluate((words) => {
    window.__dialogs.select(words);
    window.__dialogs.openDictionary();
  }, text);
  return page.getByRole('dialog', { name: 'Dictionary' });
}

test('the definition grows on screen as its pieces arrive, and the look-up is logged with its text', async ({ page }) => {
  const dialog = await openDictionary(page, ' harbour ');
  await expect(dialog).toContainText('“harbour”');
  const definition = dialog.getByTestId('dictionary-definition');
  // The first piece shows while the rest is still on its way.
  await expect(definition).toContainText('harbour (noun)');
  await expect(definition).not.toContainText('To keep a thought');
  await expect(definition).toHaveText(dictionaryText('harbour'), { useInnerText: true });
  expect(platform.log.requests({ path: '/api/v14/dictionary', method: 'GET' }).map((r) => r.query)).toEqual([{ text: 'harbour' }]);
});

test('a failed look-up shows the one failure message', async ({ page }) => {
  platform.faults.add({ server: 'api', path: '/api/v14/dictionary', action: { kind: 'status', status: 503, body: { error: 'busy' } } });
  const dialog = await openDictionary(page, 'harbour');
  await expect(dialog.getByRole('alert')).toHaveText("Couldn't look that up. Check your connection and try again.");
});

test('a selection of 200 characters is not looked up', async ({ page }) => {
  const dialog = await openDictionary(page, 'a'.repeat(200));
  await expect(dialog).toContainText('That’s too long to look up. Select a word or short phrase.');
  await page.waitForTimeout(500);
  expect(platform.log.requests({ path: '/api/v14/dictionary' })).toHaveLength(0);
});
