import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The annotation sheet of a media book ("Tuning Tone" in Year 9 Science) against the local
 * platform: a note made from the sheet, a comment on it, and the filter kept with the book.
 */
const app = withReaderApp(5221);

const sheet = (page: Page) => page.getByRole('dialog', { name: 'Annotations' });

async function openSheet(page: Page) {
  await signInStudent(page, app);
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.science}/${DEMO_BOOK_IDS.toneWav}`);
  await page.getByRole('button', { name: 'Annotations', exact: true }).click();
  await expect(sheet(page)).toBeVisible();
}

test('a note made from the sheet is saved on page 1 of the book, and takes a comment', async ({ page }) => {
  await openSheet(page);
  await expect(sheet(page).getByRole('status')).toHaveText('No annotations currently available. Try adding in some annotations or adjusting your filters.');

  await sheet(page).getByRole('button', { name: 'Create Annotation' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add Annotation' });
  await dialog.getByLabel('Note').fill('The pitch drops at the end');
  await dialog.getByRole('button', { name: /^Color/ }).click();
  await page.getByRole('button', { name: '#00D084' }).click();
  await dialog.getByRole('button', { name: 'Add', exact: true }).click();
  await expect(dialog).toBeHidden();

  const card = sheet(page).locator('article[data-annotation-id]');
  await expect(card).toHaveCount(1);
  await expect(card).toContainText('The pitch drops at the end');
  await expect(card).toContainText('Page: 1');
  const stored = app.platform
    .store()
    .all('annotations')
    .filter((record) => record.book === DEMO_BOOK_IDS.toneWav);
  expect(stored).toHaveLength(1);
  expect(stored[0]).toMatchObject({ author: DEMO_STUDENT_ID, type: 'Text', bookType: 'MEDIA', color: '#00D084', location: { pageNumber: 1 }, visibleInClouds: [] });

  await card.getByRole('button', { name: 'Comments (0)' }).click();
  const field = card.getByPlaceholder('Write a comment...');
  await field.fill('Listen from 0:01');
  await field.press('Enter');
  await expect(card.locator('[data-comment-id]')).toHaveText(/Listen from 0:01/);
  await expect(card.getByRole('button', { name: 'Comments (1)' })).toBeVisible();
  expect(app.platform.store().all('comments').filter((c) => c.subjectId === stored[0].id && c.text === 'Listen from 0:01')).toHaveLength(1);
});

test('the filter is applied to the list and saved with the book’s place', async ({ page }) => {
  const now = new Date().toISOString();
  app.platform.store().write('annotations', {
    id: '65a0000000000000000000f7',
    created: now,
    updated: now,
    deleted: false,
    type: 'Text',
    author: DEMO_STUDENT_ID,
    book: DEMO_BOOK_IDS.toneWav,
    bookType: 'MEDIA',
    color: '#fff100',
    location: { pageNumber: 1 },
    selectedText: '',
    text: 'A steady hum',
    visibleInClouds: [],
    visibleToCloudAdmins: [],
    visibleToUsers: [],
    version: '2',
    tags: [],
    options: {},
  });
  await openSheet(page);
  await expect(sheet(page).locator('article[data-annotation-id]')).toContainText('A steady hum');

  await sheet(page).getByRole('button', { name: 'Show Annotation Filters' }).click();
  const filters = page.getByRole('dialog', { name: 'Annotation Filters' });
  await filters.getByRole('tab', { name: 'Types' }).click();
  await filters.getByRole('switch', { name: 'Text', exact: true }).click();
  await filters.getByRole('button', { name: 'Apply Changes' }).click();
  await expect(filters).toBeHidden();
  await expect(sheet(page).locator('article[data-annotation-id]')).toHaveCount(0);
  await expect(sheet(page).getByRole('button', { name: 'Show Annotation Filters' })).toHaveAttribute('aria-pressed', 'true');

  await expect
    .poll(() => JSON.stringify(app.platform.store().all('appStates').map((record) => record.state)))
    .toContain('"annotationFilter":"Filtering Annotations|Path|Rectangle|OverlayText|Circle|HTML|Media|Image"');
});
