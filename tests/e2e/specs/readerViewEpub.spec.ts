import { expect, test, type Page } from '@playwright/test';
import { DEMO_CLOUD_IDS, EPUB_BOOK_IDS, LONG_BOOK_PAGES } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * Reader view over an EPUB in the application, on the long book with its pages saved: chapter 3
 * (pages 5 to 7) holds a paragraph of 1300 characters that runs over page 6's start, and page 7
 * starts inside the chapter's last paragraph, which begins on page 6.
 */
const app = withReaderApp(5202);
test.beforeEach(() => app.platform.reset('epub-books'));
test.use({ viewport: { width: 1280, height: 900 } });

const PAGES = LONG_BOOK_PAGES.length;
const readerView = (page: Page) => page.getByTestId('reader-view');
const region = (page: Page, name: string) => readerView(page).getByRole('region', { name });
const topBar = (page: Page) => page.locator('.top-toolbar');

async function openAt(page: Page, p: number) {
  await signInStudent(page, app);
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.english}/${EPUB_BOOK_IDS.paged}?p=${p}`);
  await expect(page.frameLocator('.epub-container iframe').first().locator('body')).toContainText(/\w/, { timeout: 30_000 });
  await topBar(page).getByRole('button', { name: 'Immersive Reader' }).click();
  await expect(readerView(page)).toBeVisible();
}

test('opens at the EPUB page being read, shows each paragraph whole where it starts, and closes at the page reached', async ({ page }) => {
  await openAt(page, 5);
  const five = region(page, `Page 5 of ${PAGES}`);
  await expect(five.getByRole('heading', { name: 'Chapter 3' })).toBeVisible();
  // The long paragraph shows whole, to its last words beyond the next page's start.
  const paragraphs = five.locator('[data-block]');
  await expect(paragraphs).toHaveCount(4);
  expect((await paragraphs.nth(3).innerText()).length).toBeGreaterThan(1300);
  // The pages are hidden meanwhile and take none of reader view's page requests.
  await expect(page.locator('.epub-container')).toBeHidden();

  // Page 6 shows only the paragraph that begins on it; page 7 none, so a note leads back.
  // The reader's place follows, back to the page the hidden pages still show as well.
  const pageBox = page.getByRole('textbox', { name: 'Page', exact: true });
  await page.keyboard.press('ArrowRight');
  await expect(region(page, `Page 6 of ${PAGES}`).locator('[data-block]')).toHaveCount(1);
  await expect(pageBox).toHaveValue('6');
  await page.keyboard.press('ArrowLeft');
  await expect(region(page, `Page 5 of ${PAGES}`)).toBeVisible();
  await expect(pageBox).toHaveValue('5');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await expect(region(page, `Page 7 of ${PAGES}`)).toContainText('This page carries on a paragraph from page 6.');
  await readerView(page).getByRole('button', { name: 'Go to page 6' }).click();
  await expect(region(page, `Page 6 of ${PAGES}`)).toBeVisible();

  await page.getByRole('slider').focus();
  await page.getByRole('slider').press('ArrowRight');
  await expect(region(page, `Page 7 of ${PAGES}`)).toBeVisible();
  await readerView(page).getByRole('button', { name: 'Close Immersive Reader' }).click();
  await expect(readerView(page)).toHaveCount(0);
  await expect(pageBox).toHaveValue('7');
  await expect(page.frameLocator('.epub-container iframe').first().locator('body')).toContainText(/\w/);
});

