import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '@quillmere/test-platform/seed';
import { DEMO_PDF_OUTLINE } from '@quillmere/test-platform/fixtures/pdf';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The reader's contents and bookmarks sheets in a browser build against the local platform,
 * signed in as the demo student, on the six-page "Demo Reader" with its outline.
 */
const app = withReaderApp(5194);

const STUDENT_ID = '65a0000000000000000000a1';

const textLayer = (page: Page, position: number) => page.locator(`.qm-pdf-grid-cell[data-position="${position}"] .textLayer`);
const sheet = (page: Page, title: string) => page.getByRole('dialog', { name: title });

const readerUrl = () => `${app.origin}/read/${DEMO_CLOUD_IDS.readingClub}/${DEMO_BOOK_IDS.demoPdf}`;

/** Signs the student in and opens "Demo Reader" from its tile, on its first page. */
async function openDemoReader(page: Page) {
  await signInStudent(page, app);
  const card = page.locator('[data-testid="cloud-card"][aria-label="Reading Club"]');
  await card.getByRole('button', { name: 'Demo Reader', exact: true }).click();
  await expect(page).toHaveURL(new RegExp(`^${readerUrl()}`));
  await expect(textLayer(page, 1)).toContainText('Quillmere Demo Reader', { timeout: 30_000 });
}

/** Opens the book again from its reader address at a place, as a reader link does. */
async function reopenAt(page: Page, position: number) {
  await page.goto(`${readerUrl()}?p=${position}`);
  await expect(textLayer(page, position)).toBeInViewport({ timeout: 30_000 });
}

test('an entry of the table of contents shows its page and closes the sheet', async ({ page }) => {
  await openDemoReader(page);
  const cells = DEMO_PDF_OUTLINE.find((entry) => entry.title === 'Chapter 2: Cells')!;

  await page.getByRole('button', { name: 'Table of contents', exact: true }).click();
  const contents = sheet(page, 'Table of contents');
  await expect(contents).toBeVisible();
  for (const entry of DEMO_PDF_OUTLINE) await expect(contents.getByRole('button', { name: entry.title })).toBeVisible();

  await contents.getByRole('button', { name: cells.title }).click();
  await expect(contents).toBeHidden();
  await expect(textLayer(page, cells.page)).toBeInViewport();
  await expect(page).toHaveURL(new RegExp(`[?&]p=${cells.page}(&|$)`));

  // A press on the pages, outside the sheet, closes it as well.
  await page.getByRole('button', { name: 'Table of contents', exact: true }).click();
  await expect(contents).toBeVisible();
  await textLayer(page, cells.page).click();
  await expect(contents).toBeHidden();
});

test('a bookmark with a note is saved on the platform, listed, taken back to, and deleted', async ({ page }) => {
  await openDemoReader(page);
  await reopenAt(page, 5);

  await page.getByRole('button', { name: 'Bookmarks', exact: true }).click();
  const bookmarks = sheet(page, 'Bookmarks');
  await expect(bookmarks.getByText("No bookmarks yet. Press + to bookmark the page you're on.")).toBeVisible();

  await bookmarks.getByRole('button', { name: 'Bookmark this page' }).click();
  const dialog = page.getByRole('dialog', { name: 'Bookmark page 5' });
  await dialog.getByLabel('Note').fill('Cells start here');
  const added = app.platform.log.waitFor({ server: 'api', method: 'POST', path: '/api/v14/add/bookmark' });
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(dialog).toBeHidden();

  expect((await added).status).toBe(200);
  await expect(page.getByRole('status').filter({ hasText: 'Bookmark added on page 5!' })).toBeVisible();
  const held = app.platform.store().all('bookmarks');
  expect(held).toHaveLength(1);
  expect(held[0]).toMatchObject({
    authorId: STUDENT_ID,
    bookId: DEMO_BOOK_IDS.demoPdf,
    cloudIds: [DEMO_CLOUD_IDS.readingClub],
    location: '5',
    text: 'Cells start here',
    version: '2',
    deleted: false,
  });
  expect(held[0].id).toMatch(/^[0-9a-f]{24}$/);

  // The sheet stayed open behind the dialog, with the new row in it.
  const row = bookmarks.getByRole('listitem').filter({ hasText: 'Page 5' });
  await expect(row).toContainText('Cells start here');
  await page.getByRole('button', { name: 'Close Bookmarks' }).click();
  await expect(bookmarks).toBeHidden();

  // Opened again on its first page, the book lists the bookmark from the platform, and the row
  // takes the reader to its page.
  await reopenAt(page, 1);
  await page.getByRole('button', { name: 'Bookmarks', exact: true }).click();
  await row.getByText('Cells start here').click();
  await expect(bookmarks).toBeHidden();
  await expect(textLayer(page, 5)).toBeInViewport();
  await expect(page).toHaveURL(/[?&]p=5(&|$)/);

  await page.getByRole('button', { name: 'Bookmarks', exact: true }).click();
  await row.getByRole('button', { name: 'Delete the bookmark on page 5' }).click();
  const deleted = app.platform.log.waitFor({ server: 'api', method: 'DELETE', path: '/api/v14/delete/bookmark' });
  await row.getByRole('button', { name: 'Delete', exact: true }).click();
  const deletion = await deleted;
  expect(deletion.status).toBe(200);
  expect(deletion.query).toMatchObject({ id: held[0].id });
  await expect(bookmarks.getByText("No bookmarks yet. Press + to bookmark the page you're on.")).toBeVisible();
  expect(app.platform.store().all('bookmarks').filter((bookmark) => !bookmark.deleted)).toEqual([]);
});
