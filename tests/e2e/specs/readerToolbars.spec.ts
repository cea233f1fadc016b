import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The reader's toolbars in a browser build against the local platform, signed in as the demo
 * student: pinned on a wide window, toggled by a tap on the page on a narrower one, Back to the
 * clouds, and Print only for the book that may be printed.
 */
const app = withReaderApp(5191);

const topToolbar = (page: Page) => page.locator('.top-toolbar');
const bottomToolbar = (page: Page) => page.locator('.bottom-toolbar');
const cell = (page: Page, position: number) => page.locator(`.qm-pdf-grid-cell[data-position="${position}"]`);

/** Signs the student in and opens a book from its tile in the given cloud, waiting for its first page's text. */
async function openBook(page: Page, cloud: string, title: string, firstPageText: string) {
  await signInStudent(page, app);
  const card = page.locator(`[data-testid="cloud-card"][aria-label="${cloud}"]`);
  await card.getByRole('button', { name: title, exact: true }).click();
  await expect(cell(page, 1).locator('.textLayer')).toContainText(firstPageText, { timeout: 30_000 });
}

const openDemoReader = (page: Page) => openBook(page, 'Reading Club', 'Demo Reader', 'Quillmere Demo Reader');

/** A tap on the middle of the first page, below its link, where no bar lies over it. */
async function tapPage(page: Page) {
  const box = (await cell(page, 1).boundingBox())!;
  await cell(page, 1).click({ position: { x: box.width / 2, y: Math.min(box.height / 2, 300) } });
}

test('on a window 1100 pixels wide both toolbars stay, with the pages between them, and a tap does not hide them', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await openDemoReader(page);
  await expect(topToolbar(page)).toBeVisible();
  await expect(bottomToolbar(page)).toBeVisible();

  // The document area is padded by the bars' heights, so the pages scroll between them.
  const edges = () =>
    page.evaluate(() => {
      const rect = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
      return { barBottom: rect('.top-toolbar').bottom, barTop: rect('.bottom-toolbar').top, pages: rect('[data-testid="pdf-scroll"]') };
    });
  await expect.poll(async () => {
    const { barBottom, barTop, pages } = await edges();
    return Math.abs(pages.top - barBottom) < 1 && Math.abs(pages.bottom - barTop) < 1;
  }).toBe(true);

  await tapPage(page);
  await page.waitForTimeout(500);
  await expect(topToolbar(page)).toBeVisible();
  await expect(bottomToolbar(page)).toBeVisible();
});

test('on a window 900 pixels wide a tap on the page shows the toolbars and the next hides them', async ({ page }) => {
  await page.setViewportSize({ width: 900, height: 800 });
  await openDemoReader(page);
  await expect(topToolbar(page)).toHaveCount(0);
  await expect(bottomToolbar(page)).toHaveCount(0);
  // The bars lie over the pages instead of pushing them.
  expect(await page.locator('#clickaway-listener').evaluate((el) => getComputedStyle(el).paddingTop)).toBe('0px');

  await tapPage(page);
  await expect(topToolbar(page)).toBeVisible();
  await expect(bottomToolbar(page)).toBeVisible();
  await expect(topToolbar(page).getByRole('link', { name: 'Back to your clouds' })).toBeVisible();

  // A press on the bar itself is not a tap on the page.
  await topToolbar(page).getByRole('heading', { name: 'Demo Reader' }).click();
  await expect(topToolbar(page)).toBeVisible();

  await tapPage(page);
  await expect(topToolbar(page)).toHaveCount(0);
  await expect(bottomToolbar(page)).toHaveCount(0);
});

test('Back to your clouds returns to the clouds, from where the next book opens', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await openDemoReader(page);
  await topToolbar(page).getByRole('link', { name: 'Back to your clouds' }).click();
  await expect(page).toHaveURL(app.origin + '/');
  await expect(page.locator('[data-testid="cloud-card"][aria-label="Reading Club"]')).toBeVisible();
  // The second book opens in the same page, with the renderer the first one started.
  const science = page.locator('[data-testid="cloud-card"][aria-label="Year 9 Science"]');
  await science.getByRole('button', { name: 'Numbered Pages', exact: true }).click();
  await expect(cell(page, 1).locator('.textLayer')).toContainText('PAGE-1', { timeout: 30_000 });
});

test('Print is offered for the printable book and opens the "Print PDF" dialog', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await openDemoReader(page);
  const bar = topToolbar(page);
  await expect(bar.getByRole('button', { name: 'Print' })).toBeVisible();
  // The book's notification bell comes first; the demo student has the "Immersive" module, so
  // reader view's action leads the actions.
  expect(await bar.getByRole('button').evaluateAll((all) => all.map((b) => b.getAttribute('aria-label')))).toEqual([
    'Notifications',
    'Immersive Reader',
    'Notebook',
    'Bookmarks',
    'Print',
    'Search',
  ]);
  await bar.getByRole('button', { name: 'Print' }).click();
  await expect(page.getByRole('dialog', { name: 'Print PDF' })).toBeVisible();
});

test('"Numbered Pages", which may not be printed, has no Print', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await openBook(page, 'Year 9 Science', 'Numbered Pages', 'PAGE-1');
  await expect(page).toHaveURL(new RegExp(`/read/${DEMO_CLOUD_IDS.science}/${DEMO_BOOK_IDS.numberedPdf}`));
  const bar = topToolbar(page);
  await expect(bar.getByRole('button', { name: 'Search' })).toBeVisible();
  await expect(bar.getByRole('button', { name: 'Bookmarks' })).toBeVisible();
  await expect(bar.getByRole('button', { name: 'Print' })).toHaveCount(0);
});
