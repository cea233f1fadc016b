import { writeFileSync } from 'node:fs';
import { expect, test, type FrameLocator, type Page } from '@playwright/test';
import { DEMO_CLOUD_IDS, EPUB_BOOK_IDS, LONG_BOOK_PAGES } from '../../platform/src/seed/demo-school.ts';
import { HOSTILE_GLOBAL, LONG_BOOK_WORDS } from '../../platform/src/fixtures/epub.ts';
import { signInStudent, useReaderApp } from '../support/readerApp.ts';

/**
 * The EPUB viewer in a browser build against the local platform, signed in as the demo student,
 * on the EPUB test books (the "epub-books" preset of the platform).
 */
const app = useReaderApp(5201);
test.beforeEach(() => app.platform.reset('epub-books'));

const PAGES_FILE = new URL('../../platform/src/fixtures/long-voyage-pages.json', import.meta.url);
const PAGES_PUT = { server: 'api', method: 'PUT', path: '/api/v14/update/book_epub_pages/wc' } as const;

const readerUrl = (bookId: string, p?: string) =>
  `${app.origin}/read/${DEMO_CLOUD_IDS.english}/${bookId}${p === undefined ? '' : `?p=${encodeURIComponent(p)}`}`;

/** The section frame on screen. */
const shownFrame = (page: Page): FrameLocator => page.frameLocator('.epub-container iframe').first();

/** The page the bottom bar shows as current, from its "(N of M)" count. */
async function shownPage(page: Page): Promise<number> {
  const count = await page.getByTestId('page-count').textContent();
  return Number(/\((\d+)/.exec(count ?? '')?.[1]);
}

async function openBook(page: Page, bookId: string, p?: string) {
  await page.goto(readerUrl(bookId, p));
  await expect(shownFrame(page).locator('body')).toContainText(/\w/, { timeout: 30_000 });
  await expect(page.getByRole('status', { name: 'Opening the book' })).toHaveCount(0);
}

test('a book without saved pages makes them once, as the committed list, and opening it again loads them', async ({ page }) => {
  await signInStudent(page, app);
  const put = page.waitForRequest((request) => request.url().endsWith(PAGES_PUT.path) && request.method() === 'PUT');
  await openBook(page, EPUB_BOOK_IDS.long);
  const body = (await put).postDataJSON() as { bookId: string; epubPages: string };
  expect(body.bookId).toBe(EPUB_BOOK_IDS.long);
  // The committed list is what the renderer made when it was written: a renderer that moves page
  // starts fails here. After a deliberate change, QM_UPDATE_EPUB_PAGES=1 writes the new list.
  if (process.env.QM_UPDATE_EPUB_PAGES === '1') writeFileSync(PAGES_FILE, `${JSON.stringify(JSON.parse(body.epubPages), null, 1)}\n`);
  else expect(JSON.parse(body.epubPages)).toEqual(LONG_BOOK_PAGES);
  await expect(page.getByTestId('page-count')).toContainText(`of ${LONG_BOOK_PAGES.length}`);

  // Back to the clouds and into the book again, in the same session.
  await page.getByRole('link', { name: 'Back to your clouds' }).click();
  await page.locator(`[data-testid="tile"][data-book-id="${EPUB_BOOK_IDS.long}"] button`).first().click();
  await expect(shownFrame(page).locator('body')).toContainText(/\w/, { timeout: 30_000 });
  await expect(page.getByTestId('page-count')).toContainText(`of ${LONG_BOOK_PAGES.length}`);
  expect(app.platform.log.requests(PAGES_PUT)).toHaveLength(1);
});
