import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * Reader view in the application, signed in as the demo student (who has the "Immersive"
 * module), on the six-page "Demo Reader" labelled i, ii, 1 to 4: the top bar opens and closes
 * it, and the reader's own page controls turn its page.
 */
const app = withReaderApp(5195);
const READER_PATH = `/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}`;

test.use({ viewport: { width: 1280, height: 900 } });

const readerView = (page: Page) => page.getByTestId('reader-view');
const region = (page: Page, name: string) => readerView(page).getByRole('region', { name });
const bar = (page: Page) => page.locator('.bottom-toolbar');
const topBar = (page: Page) => page.locator('.top-toolbar');

async function openInReaderView(page: Page, p: number) {
  await signInStudent(page, app);
  await page.goto(`${app.origin}${READER_PATH}?p=${p}`);
  await expect(page.locator(`.qm-pdf-grid-cell[data-position="${p}"] .textLayer`)).not.toBeEmpty({ timeout: 30_000 });
  await topBar(page).getByRole('button', { name: 'Immersive Reader' }).click();
  await expect(readerView(page)).toBeVisible();
}

test('the top bar opens reader view at the page being read and closes it at the page reached', async ({ page }) => {
  await openInReaderView(page, 3);
  await expect(region(page, 'Page 1 of 6')).toContainText('Leaves turn light into sugar by photosynthesis.');
  // The pages are gone meanwhile; the toolbar's button now leads back.
  await expect(page.locator('.qm-pdf-grid-cell')).toHaveCount(0);
  await expect(topBar(page).getByRole('button', { name: 'Immersive Reader' })).toHaveAttribute('aria-pressed', 'true');

  await page.keyboard.press('ArrowRight');
  await expect(region(page, 'Page 2 of 6')).toContainText('chlorophyll');
  await expect(page).toHaveURL(/[?&]p=4/);
  await expect(readerView(page).getByRole('status').filter({ hasText: 'Page 2 of 6' })).toBeAttached();

  await topBar(page).getByRole('button', { name: 'Immersive Reader' }).click();
  await expect(readerView(page)).toHaveCount(0);
  await expect(page.locator('.qm-pdf-grid-cell[data-position="4"] .textLayer')).toContainText('chlorophyll');
  await expect(bar(page).getByTestId('page-count')).toHaveText('(4 of 6)');
});

test('the bottom bar’s slider and buttons turn reader view’s page', async ({ page }) => {
  await openInReaderView(page, 1);
  await expect(region(page, 'Page i of 6')).toBeVisible();
  const slider = bar(page).getByRole('slider');
  await slider.focus();
  await slider.press('End');
  await expect(region(page, 'Page 4 of 6')).toContainText('mitochondria');
  await bar(page).getByRole('button', { name: 'Previous page' }).click();
  await expect(region(page, 'Page 3 of 6')).toContainText('Every cell has a membrane.');

  // "Close Immersive Reader" shows the page reader view had reached (near the book's end the
  // pages cannot scroll it to the top, so it is only asked to be in view).
  await readerView(page).getByRole('button', { name: 'Close Immersive Reader' }).click();
  await expect(page.locator('.qm-pdf-grid-cell[data-position="5"] .textLayer')).toContainText('Every cell has a membrane.');
  await expect(page.locator('.qm-pdf-grid-cell[data-position="5"]')).toBeInViewport({ ratio: 0.5 });
});

test('display settings apply to the column and are remembered on the device', async ({ page }) => {
  await openInReaderView(page, 3);
  await readerView(page).getByRole('button', { name: 'Display settings' }).click();
  const panel = page.getByRole('dialog', { name: 'Display settings' });
  await panel.getByRole('button', { name: 'Larger text' }).click();
  await panel.getByRole('radio', { name: 'Dark' }).click();
  await expect(readerView(page)).toHaveAttribute('data-theme', 'dark');
  await expect(readerView(page).locator('article')).toHaveCSS('font-size', '20px');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('quillmere.readerView.settings') ?? '{}'));
  expect(stored).toMatchObject({ textSize: 1.25, theme: 'dark' });

  // Reset keeps the voice, speed, language and grammar aids; only the display goes back.
  await page.evaluate(() => {
    const settings = JSON.parse(localStorage.getItem('quillmere.readerView.settings') ?? '{}');
    localStorage.setItem('quillmere.readerView.settings', JSON.stringify({ ...settings, textSize: 5, rate: 3, translateTo: 'fr', syllables: true }));
  });
  await page.reload();
  await expect(page.locator('.qm-pdf-grid-cell[data-position="3"] .textLayer')).not.toBeEmpty({ timeout: 30_000 });
  await topBar(page).getByRole('button', { name: 'Immersive Reader' }).click();
  await expect(readerView(page).locator('article')).toHaveCSS('font-size', '32px');
  await readerView(page).getByRole('button', { name: 'Display settings' }).click();
  await panel.getByRole('button', { name: 'Reset to defaults' }).click();
  await expect(readerView(page).locator('article')).toHaveCSS('font-size', '18px');
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem('quillmere.readerView.settings') ?? '{}'))).toMatchObject({
    textSize: 1.125,
    theme: 'light',
    rate: 1,
    translateTo: 'fr',
    syllables: true,
  });
});
