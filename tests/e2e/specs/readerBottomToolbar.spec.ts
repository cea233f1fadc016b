import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The reader's bottom toolbar in a browser build against the local platform, signed in as the
 * demo student, on the six-page "Demo Reader" whose pages are labelled i, ii, 1, 2, 3, 4. The
 * window is wide enough for the toolbars to stay out.
 */
// A port of its own, so that this spec and the others can run side by side.
const app = withReaderApp(5192);
const READER_PATH = `/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}`;

test.use({ viewport: { width: 1280, height: 900 } });

const bar = (page: Page) => page.locator('.bottom-toolbar');
const pageBox = (page: Page) => bar(page).getByRole('textbox', { name: 'Page' });
const count = (page: Page) => bar(page).getByTestId('page-count');
const cell = (page: Page, position: number) => page.locator(`.qm-pdf-grid-cell[data-position="${position}"]`);

/** Signs the student in, opens the demo book and waits for its first page and its labels. */
async function openDemoBook(page: Page) {
  await signInStudent(page, app);
  await page.goto(app.origin + READER_PATH);
  await expect(cell(page, 1).locator('.textLayer')).toContainText('Quillmere Demo Reader', { timeout: 30_000 });
  await expect(pageBox(page)).toHaveValue('i', { timeout: 15_000 });
  await expect(count(page)).toHaveText('(1 of 6)');
}

async function typePage(page: Page, text: string) {
  await pageBox(page).fill(text);
  await pageBox(page).press('Enter');
}

test('a printed page label typed into the page box opens its page; an unknown one is refused', async ({ page }) => {
  await openDemoBook(page);
  await typePage(page, 'ii');
  await expect(count(page)).toHaveText('(2 of 6)');
  await expect(pageBox(page)).toHaveValue('ii');
  await expect(cell(page, 2).locator('.textLayer')).toContainText('Preface');
  await expect(page).toHaveURL(/[?&]p=2\b/);

  await typePage(page, 'zz');
  const dialog = page.getByRole('alertdialog');
  await expect(dialog).toContainText("Page label 'zz' could not be found");
  await dialog.getByRole('button', { name: 'Ok' }).click();
  await expect(dialog).toBeHidden();
  await expect(count(page)).toHaveText('(2 of 6)');
  await expect(pageBox(page)).toHaveValue('ii');
});

test('Next and Previous move one page at a time', async ({ page }) => {
  await openDemoBook(page);
  const next = bar(page).getByRole('button', { name: 'Next page' });
  await next.click();
  await expect(count(page)).toHaveText('(2 of 6)');
  await next.click();
  await expect(count(page)).toHaveText('(3 of 6)');
  await expect(pageBox(page)).toHaveValue('1');
  await bar(page).getByRole('button', { name: 'Previous page' }).click();
  await expect(count(page)).toHaveText('(2 of 6)');
  await expect(page).toHaveURL(/[?&]p=2\b/);
});

test('Zoom In enlarges the pages at once and saves the zoom with the book', async ({ page }) => {
  await openDemoBook(page);
  const zoom = bar(page).getByRole('combobox', { name: 'Zoom' });
  await expect(zoom).toHaveText('100%');
  const before = (await cell(page, 1).boundingBox())!.width;
  await bar(page).getByRole('button', { name: 'Zoom In' }).click();
  await expect(zoom).toHaveText('110%');
  await expect.poll(async () => (await cell(page, 1).boundingBox())!.width / before).toBeCloseTo(1.1, 2);

  const savedScale = () =>
    app.platform
      .store()
      .all('appStates')
      .filter((state) => !state.deleted && (state.tags as { bookId?: string })?.bookId === DEMO_BOOK_IDS.demoPdf)
      .map((state) => (state.state as { scale?: number }).scale);
  await expect.poll(savedScale).toEqual([1.1]);

  // The select offers the presets and fits the page to the viewer's width.
  await zoom.click();
  await page.getByRole('option', { name: '200%' }).click();
  await expect(zoom).toHaveText('200%');
  await zoom.click();
  await page.getByRole('option', { name: 'Fit Width' }).click();
  const viewer = (await page.getByTestId('pdf-scroll').boundingBox())!.width;
  await expect.poll(async () => (await cell(page, 1).boundingBox())!.width / viewer).toBeCloseTo(1, 1);
});

test('Copy link puts the link to the page on the clipboard and says so', async ({ page, context }) => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: app.origin });
  await openDemoBook(page);
  await bar(page).getByRole('button', { name: 'Next page' }).click();
  await expect(count(page)).toHaveText('(2 of 6)');
  // The link names the saved place, which follows the page shown a moment later.
  await expect(page).toHaveURL(/[?&]p=2\b/);
  await bar(page).getByRole('button', { name: 'Copy link to this page' }).click();
  await expect(page.getByText('Link to page ii copied')).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(`${app.origin}${READER_PATH}?p=2`);
});

test('choosing the vertical page flow in the display settings stacks the pages', async ({ page }) => {
  await openDemoBook(page);
  await expect(cell(page, 2)).toBeVisible();
  const side = async () => {
    const [a, b] = [(await cell(page, 1).boundingBox())!, (await cell(page, 2).boundingBox())!];
    return b.x > a.x + a.width - 1 ? 'beside' : b.y > a.y + a.height - 1 ? 'below' : 'overlapping';
  };
  expect(await side()).toBe('beside');

  await bar(page).getByRole('button', { name: 'Display settings' }).click();
  const settings = page.getByTestId('pdf-settings');
  await expect(settings).toContainText(/Version: \d+\.\d+\.\d+/);
  await settings.getByRole('radio', { name: 'Vertical' }).click();
  await expect(settings.getByRole('radio', { name: 'Vertical' })).toHaveAttribute('aria-checked', 'true');
  await expect.poll(side).toBe('below');
});
