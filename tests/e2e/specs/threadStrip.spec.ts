import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID, DEMO_TEACHER_ID } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The margin markers and the thread strip of a PDF page in a browser build against the local
 * platform: the teacher's note on page 3 of "Demo Reader", shared with Year 9 English.
 */
const app = withReaderApp(5216);

const TEACHER_NOTE_ID = '65a0000000000000000000e1';
const TEACHER_COMMENT_ID = '65a0000000000000000000e7';
const readerUrl = () => `${app.origin}/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}`;
const pageCell = (page: Page, n: number) => page.locator('.qm-pdf-grid-cell').filter({ has: page.locator(`.qm-pdf-page[data-pagenumber="${n}"]`) });
const strip = (page: Page) => page.locator('[data-thread-page="3"]');
const expanded = (page: Page) => strip(page).locator('[data-thread-expanded]');

async function openAtPage3(page: Page, query = '?p=3') {
  await signInStudent(page, app);
  await page.goto(readerUrl() + query);
  await expect(pageCell(page, 3).locator('.textLayer')).toContainText('Chapter 1: Plants', { timeout: 30_000 });
}

test('the teacher’s marker opens the page’s strip in a grid position of its own, where a comment is sent, refused and folded', async ({ page }) => {
  await openAtPage3(page);
  const marker = pageCell(page, 3).getByRole('button', { name: "Tara Teacher's highlight." });
  await expect(marker).toHaveText('TT');
  await expect(pageCell(page, 3).getByRole('button', { name: 'Notes and comments on this page (1)' })).toHaveAttribute('data-tour', 'reader.pageNotes');
  await marker.click();

  // The strip is position 4, right beside page 3 (the book flows across), and page 4 moved on to position 5.
  await expect(strip(page)).toHaveAttribute('data-position', '4');
  await expect(strip(page)).toHaveAttribute('data-tour', 'reader.pageThread');
  await expect(pageCell(page, 4)).toHaveAttribute('data-position', '5');
  await expect(async () => {
    const pageBox = (await pageCell(page, 3).boundingBox())!;
    const stripBox = (await strip(page).boundingBox())!;
    const nextBox = (await pageCell(page, 4).boundingBox())!;
    expect(Math.abs(stripBox.x - (pageBox.x + pageBox.width))).toBeLessThan(1.5);
    expect(stripBox.height).toBeCloseTo(pageBox.height, 0);
    expect(nextBox.x).toBeGreaterThan(stripBox.x + stripBox.width);
  }).toPass({ timeout: 5_000 });
  await expect(marker).toHaveAttribute('aria-pressed', 'true');
  await expect(expanded(page)).toContainText('Remember this chapter for the quiz.');
  await expect(pageCell(page, 3).locator('[data-thread-outline]')).toHaveCount(1);
  // The place stays page 3 while the strip is on screen.
  await expect(page).toHaveURL(/[?&]p=3(&|$)/);

  const field = expanded(page).getByRole('textbox', { name: 'Write a comment' });
  await field.fill('Which quiz?');
  await field.press('Enter');
  await expect(field).toHaveValue('');
  await expect(expanded(page).locator('[data-comment-id]')).toHaveText([/You\s*Which quiz\?/]);
  await expect.poll(() => app.platform.store().all('comments').filter((c) => c.subjectId === TEACHER_NOTE_ID && c.authorId === DEMO_STUDENT_ID).length).toBe(1);

  await page.route('**/api/v14/add/comment**', (route) => route.fulfill({ status: 500, contentType: 'application/json', body: '{"error":"Down for a moment"}' }));
  await field.fill('And when?');
  await expanded(page).getByRole('button', { name: 'Send' }).click();
  await expect(expanded(page).getByRole('alert')).toHaveText("Your comment wasn't sent. Check your connection and try again.");
  await expect(field).toHaveValue('And when?');
  await page.unroute('**/api/v14/add/comment**');

  // A press on the page folds the thread; the strip stays open with its rows.
  await pageCell(page, 3).click({ position: { x: 200, y: 500 } });
  await expect(expanded(page)).toHaveCount(0);
  await expect(strip(page).locator('[data-thread-row]')).toHaveCount(1);
  await strip(page).getByRole('button', { name: 'Close' }).click();
  await expect(strip(page)).toHaveCount(0);
  await expect(pageCell(page, 4)).toHaveAttribute('data-position', '4');
});

test('a link to a comment opens the strip at its thread and picks the comment out for a while', async ({ page }) => {
  const now = new Date().toISOString();
  app.platform.store().write('comments', {
    id: TEACHER_COMMENT_ID,
    created: now,
    updated: now,
    deleted: false,
    authorId: DEMO_TEACHER_ID,
    subjectId: TEACHER_NOTE_ID,
    subjectType: 'Annotation',
    text: 'Page 12 matters most.',
    version: '2',
    visibleInClouds: [],
  });
  await openAtPage3(page, `?p=3&note=${TEACHER_NOTE_ID}&comment=${TEACHER_COMMENT_ID}`);
  const row = strip(page).locator(`[data-comment-id="${TEACHER_COMMENT_ID}"]`);
  await expect(row).toContainText('Page 12 matters most.');
  await expect(row).toHaveAttribute('data-flash', 'true');
  await expect(page.locator('#annotation-popover')).toHaveCount(0);
  await expect(row).not.toHaveAttribute('data-flash', /.*/, { timeout: 6_000 });
});

test('in a vertical flow the strip lies under its page, as wide as it, and the next page follows a gutter later', async ({ page }) => {
  await openAtPage3(page);
  await page.locator('.bottom-toolbar').getByRole('button', { name: 'Display settings' }).click();
  await page.getByTestId('pdf-settings').getByRole('radio', { name: 'Vertical' }).click();
  await page.keyboard.press('Escape');
  await pageCell(page, 3).getByRole('button', { name: 'Notes and comments on this page (1)' }).click();
  await expect(strip(page).locator('[data-thread-row]')).toHaveCount(1);
  await expect(async () => {
    const pageBox = (await pageCell(page, 3).boundingBox())!;
    const stripBox = (await strip(page).boundingBox())!;
    const nextBox = (await pageCell(page, 4).boundingBox())!;
    expect(Math.abs(stripBox.y - (pageBox.y + pageBox.height))).toBeLessThan(1.5);
    expect(stripBox.width).toBeCloseTo(pageBox.width, 0);
    expect(nextBox.y).toBeGreaterThan(stripBox.y + stripBox.height);
  }).toPass({ timeout: 5_000 });
});
