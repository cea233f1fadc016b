import { expect, test } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { createServer, type ViteDevServer } from 'vite';
import { openInAppPageConfig } from '../pages/open-in-app/vite.config.ts';

/**
 * The open-in-app prompt in Chromium on the test domain's web-app host (resolved to loopback): the
 * question, "Open app", and on the next load the opening card with the hand-over to the program.
 */
const HOST = 'app.quillmere-test.com';
const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
test.use({ launchOptions: { executablePath: chromium, args: [...(asRoot ? ['--no-sandbox'] : []), `--host-resolver-rules=MAP ${HOST} 127.0.0.1`] } });

let vite: ViteDevServer;
let port: number;

test.beforeAll(async () => {
  vite = await createServer(openInAppPageConfig());
  await vite.listen();
  port = Number(new URL(vite.resolvedUrls!.local[0]).port);
});

test.afterAll(async () => {
  await vite?.close();
});

test('asks, opens the program at the same place, and opens it by itself on the next load', async ({ page }) => {
  const handedOver: string[] = [];
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Page.enable');
  cdp.on('Page.frameRequestedNavigation', (event) => {
    if (!event.url.startsWith('http')) handedOver.push(event.url);
  });
  const address = `http://${HOST}:${port}/read/cloud-1/book-2?p=3&x=1`;
  await page.goto(address);

  const prompt = page.locator('[data-first-visit-prompt]');
  await expect(prompt.getByRole('heading')).toHaveText('Open in the Quillmere Test desktop app?');
  // While a card shows, the help tab steps aside and the tour offer waits.
  await expect(page.getByRole('button', { name: 'Help and tours' })).toHaveCount(0);
  await expect(page.getByText('Take a quick tour?')).toHaveCount(0);

  await prompt.getByRole('button', { name: 'Open app' }).click();
  await expect.poll(() => handedOver).toEqual(['quillmere-test:///read/cloud-1/book-2?p=3']);
  await expect(prompt.getByRole('heading')).toHaveText('Opening the Quillmere Test desktop app');
  await expect(prompt.getByRole('button', { name: 'OK' })).toBeFocused();
  await prompt.getByRole('button', { name: 'OK' }).click();
  await expect(prompt).toHaveCount(0);
  // The offer comes once the card has gone, and the tab once the offer is answered.
  await expect(page.getByText('Take a quick tour?')).toBeVisible();
  await page.getByRole('button', { name: 'Not now' }).click();
  await expect(page.getByRole('button', { name: 'Help and tours' })).toBeVisible();

  handedOver.length = 0;
  await page.reload();
  await expect(prompt.getByRole('heading')).toHaveText('Opening the Quillmere Test desktop app…');
  await expect.poll(() => handedOver).toEqual(['quillmere-test:///read/cloud-1/book-2?p=3']);
  // Headless Chromium holds back input while it asks about a hand-over that no press started (the
  // one made on load), so this press is the page's own.
  await prompt.getByRole('button', { name: 'Don’t open it again' }).evaluate((button) => (button as HTMLButtonElement).click());
  await expect(prompt.getByRole('heading')).toHaveText('Staying in the browser');
  expect(await page.evaluate(() => localStorage.getItem('quillmere.openInApp'))).toBe('never');
});
