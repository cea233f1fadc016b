import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The notebook in a browser build against the local platform: the demo student's own highlight
 * on page 1 of "Demo Reader" and the teacher's note on page 3, shared with Year 9 English.
 */
const app = withReaderApp(5204);

const TEACHER_NOTE_ID = '65a0000000000000000000e1';
const OWN_NOTE_ID = '65a0000000000000000000f0';

const textLayer = (page: Page, position: number) => page.locator(`.qm-pdf-grid-cell[data-position="${position}"] .textLayer`);
const drawn = (page: Page, id: string) => page.locator(`.qm-pdf-highlight[data-annotation-id="${id}"]`);
const readerUrl = () => `${app.origin}/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}`;

async function openBook(page: Page) {
  const now = new Date().toISOString();
  app.platform.store().write('annotations', {
    id: OWN_NOTE_ID,
    created: now,
    updated: now,
    deleted: false,
    type: 'Text',
    author: DEMO_STUDENT_ID,
    book: DEMO_BOOK_IDS.demoPdf,
    bookType: 'PDF',
    color: '#FF6900',
    location: { pageNumber: 1 },
    selectedText: 'Quillmere Demo Reader',
    text: 'The title page',
    data: { rects: [{ x: 72, y: 72, width: 200, height: 24 }], scaleWithPage: true },
    visibleInClouds: [],
    visibleToCloudAdmins: [],
    visibleToUsers: [],
    version: '3',
    tags: [],
    options: {},
  });
  await signInStudent(page, app);
  await page.goto(readerUrl());
  await expect(textLayer(page, 1)).toContainText('Quillmere Demo Reader', { timeout: 30_000 });
}

const notebook = (page: Page) => page.getByRole('dialog', { name: 'Notebook' });
const rows = (page: Page) => notebook(page).locator('[data-notebook-entry]');

test('lists the book’s notes by page, finds them by their words and takes the reader to one', async ({ page }) => {
  await openBook(page);
  await page.getByRole('button', { name: 'Notebook', exact: true }).click();
  await expect(notebook(page).getByRole('region', { name: 'Page 1' })).toContainText('“Quillmere Demo Reader”');
  await expect(notebook(page).getByRole('region', { name: 'Page 3' })).toContainText('Tara Teacher Remember this chapter for the quiz.');
  await expect(rows(page)).toHaveCount(2);

  const search = notebook(page).getByRole('searchbox', { name: 'Search notes and comments' });
  await search.fill('quiz tara');
  await expect(rows(page)).toHaveCount(1);
  await search.fill('nothing like this');
  await expect(notebook(page).getByRole('status')).toHaveText('Nothing matches your search.');
  await search.fill('');

  await notebook(page).getByRole('button', { name: /Chapter 1: Plants/ }).click();
  await expect(notebook(page)).toBeHidden();
  await expect(textLayer(page, 3)).toBeInViewport();
  await expect(page).toHaveURL(/[?&]p=3(&|$)/);
  // The note opens in page 3's thread strip, not on a card.
  await expect(page.locator('[data-thread-page="3"] [data-thread-expanded]')).toContainText('Remember this chapter for the quiz.');
  await expect(page.locator('#annotation-popover')).toHaveCount(0);
});

test('a list filter applied to the pages hides the others’ notes there, and the notebook button says so', async ({ page }) => {
  await openBook(page);
  const button = page.getByRole('toolbar', { name: 'Book' }).getByRole('button', { name: /^Notebook/ });
  await button.click();
  await notebook(page).getByRole('button', { name: 'Shared with me (1)' }).click();
  await expect(rows(page)).toHaveCount(1);
  await expect(notebook(page).getByText('The pages show everyone’s annotations.')).toBeVisible();
  await notebook(page).getByRole('switch', { name: 'Apply this filter to the pages' }).click();
  await expect(notebook(page).getByText('The pages show only what is listed here.')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(notebook(page)).toBeHidden();
  await expect(button.locator('[data-filtered-dot]')).toHaveCount(1);
  await expect(button).toHaveAccessibleName('Notebook (the pages are filtered)');

  // The teacher's note is not drawn on page 3 any more; the student's own still is on page 1.
  await expect(drawn(page, OWN_NOTE_ID)).toHaveCount(1);
  await page.goto(`${readerUrl()}?p=3`);
  await expect(textLayer(page, 3)).toBeInViewport({ timeout: 30_000 });
  await expect(drawn(page, TEACHER_NOTE_ID)).toHaveCount(0);

  // The filter is the book's: opened again, the notebook starts from it with the switch on.
  await button.click();
  await expect(notebook(page).getByRole('switch', { name: 'Apply this filter to the pages' })).toBeChecked();
  await notebook(page).getByRole('switch', { name: 'Apply this filter to the pages' }).click();
  await page.keyboard.press('Escape');
  await expect(drawn(page, TEACHER_NOTE_ID)).toHaveCount(1);
  await expect(button.locator('[data-filtered-dot]')).toHaveCount(0);
});

test('after a note chosen in a narrow window, its strip leaves on Escape and the bars work as before', async ({ page }) => {
  await page.setViewportSize({ width: 800, height: 600 });
  await openBook(page);
  await page.locator('.qm-pdf-grid-cell[data-position="1"]').click({ position: { x: 200, y: 300 } });
  await page.getByRole('button', { name: 'Notebook', exact: true }).click();
  await notebook(page).getByRole('button', { name: /Chapter 1: Plants/ }).click();
  await expect(page.locator('[data-thread-page="3"] [data-thread-expanded]')).toContainText('Remember this chapter for the quiz.');
  await page.keyboard.press('Escape');
  await expect(page.locator('[data-thread-page="3"]')).toHaveCount(0);
  // Choosing the note put the bars away; a tap brings them back (a press that folds a thread
  // claims the very next tap for a second, so that tap waits that out).
  const settings = page.locator('.bottom-toolbar button[aria-label="Display settings"]');
  await expect(async () => {
    await page.locator('.qm-pdf-grid-cell[data-position="3"]').click({ position: { x: 200, y: 400 } });
    await expect(settings).toBeVisible({ timeout: 1500 });
  }).toPass({ timeout: 10_000 });
  await settings.click();
  await expect(page.getByTestId('pdf-settings')).toBeVisible();
});
