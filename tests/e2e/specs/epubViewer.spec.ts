import { writeFileSync } from 'node:fs';
import { expect, test, type FrameLocator, type Page } from '@playwright/test';
import { DEMO_CLOUD_IDS, EPUB_BOOK_IDS, LONG_BOOK_PAGES } from '@quillmere/test-platform/seed';
import { HOSTILE_GLOBAL, LONG_BOOK_WORDS } from '@quillmere/test-platform/fixtures/epub';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * The EPUB viewer in a browser build against the local platform, signed in as the demo student,
 * on the EPUB test books (the "epub-books" preset of the platform).
 */
const app = withReaderApp(5201);
test.beforeEach(() => app.platform.reset('epub-books'));

const PAGES_FILE = new URL('../../platform/src/fixtures/long-voyage-pages.json', import.meta.url);
const PAGES_PUT = { server: 'api', method: 'PUT', path: '/api/v14/update/book_epub_pages/wc' } as const;

const readerUrl = (bookId: string, p?: string) =>
  `${app.origin}/read/${DEMO_CLOUD_IDS.english}/${bookId}${p === undefined ? '' : `?p=${encodeURIComponent(p)}`}`;

/** The section frame on screen. */
const shownFrame = (page: Page): FrameLocator => page.frameLocator('.epub-container iframe').first();

async function openBook(page: Page, bookId: string, p?: string) {
  await page.goto(readerUrl(bookId, p));
  await expect(shownFrame(page).locator('body')).toContainText(/\w/, { timeout: 30_000 });
  await expect(page.getByRole('status', { name: 'Opening the book' })).toHaveCount(0);
}

test('a book without saved pages makes them once, as the committed list, and opening it again loads them', async ({ page }) => {
  // The long book is laid out page by page and then opened a second time: on a busy machine that
  // alone can take most of a minute.
  test.setTimeout(120_000);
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

test('a saved list that is not a list of CFIs is made again and saved', async ({ page }) => {
  app.platform.store().setEpubPages({ id: 'x', bookId: EPUB_BOOK_IDS.long, epubPages: '{"not":"pages"}' });
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.long);
  await expect.poll(() => app.platform.log.requests(PAGES_PUT).length).toBe(1);
  await expect(page.getByTestId('page-count')).toContainText(`of ${LONG_BOOK_PAGES.length}`);
});

test('p=12 opens at the start of page 12 without making pages; the address keeps the page number', async ({ page }) => {
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged, '12');
  await expect(page.getByRole('textbox', { name: 'Page', exact: true })).toHaveValue('12');
  await expect(page.getByTestId('page-count')).toContainText(`(12 of ${LONG_BOOK_PAGES.length}`);
  // The page settles and is mirrored as the same page number.
  await page.waitForTimeout(1200);
  expect(new URL(page.url()).searchParams.get('p')).toBe('12');
  expect(app.platform.log.requests(PAGES_PUT)).toHaveLength(0);

  // A page number typed later goes to that page's start as well.
  const box = page.getByRole('textbox', { name: 'Page', exact: true });
  await box.fill('30');
  await box.press('Enter');
  await expect(page.getByTestId('page-count')).toContainText(`(30 of`);
  await expect(page).toHaveURL(/[?&]p=30(&|$)/);
});

/** Where the book is: the shown section and how far its frame is scrolled. */
const position = (page: Page) =>
  page.evaluate(() => {
    const container = document.querySelector('.epub-container')!;
    return `${container.querySelector('.epub-view')?.getAttribute('ref')}:${Math.round(container.scrollLeft)}`;
  });

/** A point of the book's box, as fractions of its width and height. */
async function bookPoint(page: Page, x: number, y = 0.5) {
  const box = (await page.locator('.epub-container').boundingBox())!;
  const viewer = (await page.getByTestId('epub-viewer').boundingBox())!;
  return { x: viewer.x + viewer.width * x, y: box.y + box.height * y };
}

test('keys and taps at 900 pixels: ArrowRight and the right edge turn on, the left edge back, the middle shows the toolbars', async ({ page }) => {
  await page.setViewportSize({ width: 900, height: 700 });
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged, '5');
  const topBar = page.locator('.top-toolbar');
  await expect(topBar).toHaveCount(0);

  const start = await position(page);
  await shownFrame(page).locator('body').press('ArrowRight');
  await expect.poll(() => position(page)).not.toBe(start);
  const afterKey = await position(page);
  await shownFrame(page).locator('body').press('ArrowLeft');
  await expect.poll(() => position(page)).toBe(start);

  const tap = async (x: number) => {
    const point = await bookPoint(page, x);
    await page.mouse.click(point.x, point.y);
  };
  await tap(0.95);
  await expect.poll(() => position(page)).toBe(afterKey);
  await tap(0.1);
  await expect.poll(() => position(page)).toBe(start);
  await tap(0.5);
  await expect(topBar).toBeVisible();
  await tap(0.5);
  await expect(topBar).toHaveCount(0);
  expect(await position(page)).toBe(start);
});

test('at 1100 pixels the toolbars are pinned and a tap in the middle leaves them', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 760 });
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged, '5');
  await expect(page.locator('.top-toolbar')).toBeVisible();
  const point = await bookPoint(page, 0.5);
  await page.mouse.click(point.x, point.y);
  await page.waitForTimeout(400);
  await expect(page.locator('.top-toolbar')).toBeVisible();
  await expect(page.locator('.bottom-toolbar')).toBeVisible();
});

test.describe('on a touch screen', () => {
  test.use({ hasTouch: true, viewport: { width: 900, height: 700 } });

  test('a swipe of 80 pixels does nothing, one of 100 pixels turns the page', async ({ page }) => {
    await signInStudent(page, app);
    await openBook(page, EPUB_BOOK_IDS.paged, '5');
    const cdp = await page.context().newCDPSession(page);
    const swipe = async (from: number, by: number) => {
      const point = await bookPoint(page, from);
      const touch = (x: number) => [{ x, y: point.y, id: 1 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touch(point.x) });
      for (let step = 1; step <= 5; step++) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touch(point.x + (by * step) / 5) });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const start = await position(page);
    await swipe(0.6, -80);
    await page.waitForTimeout(500);
    expect(await position(page)).toBe(start);
    await swipe(0.6, -100);
    await expect.poll(() => position(page)).not.toBe(start);
    await swipe(0.4, 100);
    await expect.poll(() => position(page)).toBe(start);
  });
});

test('search counts a word in every chapter, folds quotes and fractions, wraps, and shows a match in its chapter', async ({ page }) => {
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged);
  await page.getByRole('button', { name: 'Search', exact: true }).click();
  const field = page.getByRole('textbox', { name: 'Search this book' });
  const counter = page.getByTestId('search-match-status');

  await field.fill(LONG_BOOK_WORDS.everyChapter);
  await expect(counter).toHaveText('1 of 40', { timeout: 20_000 });
  await field.fill(LONG_BOOK_WORDS.curly.text);
  await expect(counter).toHaveText('1 of 2', { timeout: 20_000 });
  await field.press('Enter');
  await expect(counter).toHaveText('2 of 2');
  // Showing the match in another chapter leaves the focus in the field, so Enter steps on.
  await expect(shownFrame(page).locator('h1')).toHaveText(`Chapter ${LONG_BOOK_WORDS.straight.chapter}`);
  await expect(field).toBeFocused();
  await field.press('Enter');
  await expect(counter).toHaveText('1 of 2');
  await field.fill('1/2');
  await expect(counter).toHaveText('1 of 1', { timeout: 20_000 });

  await field.fill(LONG_BOOK_WORDS.rare.word);
  await expect(counter).toHaveText('1 of 1', { timeout: 20_000 });
  await expect(shownFrame(page).locator('h1')).toHaveText(`Chapter ${LONG_BOOK_WORDS.rare.chapter}`);
  // The match is marked in the layer the renderer draws over the section.
  await expect(page.locator('g.qm-epub-find-match')).toHaveCount(1);
  await field.press('Escape');
  await expect(field).toHaveCount(0);
});

test('the search of a book that lacks a section file skips it and still ends', async ({ page }) => {
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.missingSection);
  await page.getByRole('button', { name: 'Search', exact: true }).click();
  await page.getByRole('textbox', { name: 'Search this book' }).fill('mooring');
  await expect(page.getByTestId('search-match-status')).toHaveText('1 of 2', { timeout: 20_000 });
  // Its pages could not all be read: it opens without them, and none are saved.
  expect(app.platform.log.requests(PAGES_PUT)).toHaveLength(0);
});

test('the display settings change the theme and the font inside the book, and save them', async ({ page }) => {
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged);
  await page.getByRole('button', { name: 'Display settings' }).click();
  const settings = page.getByTestId('epub-settings');
  await settings.getByRole('radio', { name: 'Night' }).click();
  await expect(shownFrame(page).locator('body')).toHaveCSS('background-color', 'rgb(18, 38, 63)');
  await expect(shownFrame(page).locator('body')).toHaveCSS('color', 'rgb(249, 251, 253)');

  await settings.getByRole('combobox', { name: 'Font' }).click();
  await page.getByRole('option', { name: 'OpenSans' }).click();
  await expect(shownFrame(page).locator('body')).toHaveCSS('font-family', /OpenSans/);
  // The face is the app's own file, reached from inside the book by its absolute address.
  await expect
    .poll(() => page.frames().find((f) => f.url() === 'about:srcdoc')?.evaluate(() => document.fonts.load('16px OpenSans').then((faces) => faces.length)))
    .toBeGreaterThan(0);

  await settings.getByRole('radio', { name: 'Large text' }).click();
  await expect(shownFrame(page).locator('body')).toHaveCSS('font-size', '32px');
  await expect
    .poll(() => {
      const saved = app.platform.store().all('appStates').find((s) => (s.tags as { bookId?: string }).bookId === EPUB_BOOK_IDS.paged);
      return saved?.state;
    })
    .toMatchObject({ epubMode: 'night', epubFont: 'OpenSans, sans-serif', epubFontSize: 2 });
});

test('the contents list the chapters of the reading order only, and take the reader there', async ({ page }) => {
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged);
  await page.getByRole('button', { name: 'Table of contents', exact: true }).click();
  const contents = page.getByRole('dialog', { name: 'Table of contents' });
  await expect(contents.getByRole('button', { name: 'Chapter 40', exact: true })).toBeVisible();
  await expect(contents.getByRole('button', { name: 'Chapter 2, continued' })).toBeVisible();
  await expect(contents.getByText('Teacher Notes')).toHaveCount(0);
  await expect(contents.getByText('Notes on Chapter 5')).toHaveCount(0);
  await contents.getByRole('button', { name: 'Chapter 33', exact: true }).click();
  await expect(contents).toBeHidden();
  await expect(shownFrame(page).locator('h1')).toHaveText('Chapter 33');
});

test('a bookmark stores the page start and is named, listed and taken back to as the page the bar shows', async ({ page }) => {
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.paged, '12');
  await expect(page.getByTestId('page-count')).toContainText('(12 of');
  await page.getByRole('button', { name: 'Bookmarks', exact: true }).click();
  const sheet = page.getByRole('dialog', { name: 'Bookmarks' });
  await sheet.getByRole('button', { name: 'Bookmark this page', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Bookmark page 12' });
  await dialog.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByText('Bookmark added on page 12!')).toBeVisible();
  const [saved] = app.platform.store().all('bookmarks').filter((b) => b.bookId === EPUB_BOOK_IDS.paged);
  expect(saved.location).toBe(LONG_BOOK_PAGES[11]);
  await expect(sheet.getByRole('button', { name: /^Page 12/ })).toBeVisible();
  await sheet.getByRole('button', { name: 'Close Bookmarks' }).click();
  await expect(sheet).toBeHidden();

  const box = page.getByRole('textbox', { name: 'Page', exact: true });
  await box.fill('40');
  await box.press('Enter');
  await expect(page.getByTestId('page-count')).toContainText('(40 of');
  await page.getByRole('button', { name: 'Bookmarks', exact: true }).click();
  await sheet.getByRole('button', { name: /^Page 12/ }).click();
  await expect(page.getByTestId('page-count')).toContainText('(12 of');
});

test('the hostile book runs none of its scripts, handlers or links, and its pages still turn', async ({ page }) => {
  await page.setViewportSize({ width: 900, height: 700 });
  await signInStudent(page, app);
  await openBook(page, EPUB_BOOK_IDS.hostile);
  const frame = shownFrame(page);
  await expect(frame.locator('h1')).toHaveText('Unexpected Guests');
  await frame.locator('h1').click();
  await frame.getByText('by the back door').click();
  await frame.getByText('A drawn door').click();
  const start = await position(page);
  const right = await bookPoint(page, 0.95);
  await page.mouse.click(right.x, right.y);
  await expect.poll(() => position(page)).not.toBe(start);
  await page.waitForTimeout(300);
  expect(await page.evaluate((name) => (window as unknown as Record<string, unknown>)[name], HOSTILE_GLOBAL)).toBeUndefined();
  const inside = await page.frames().find((f) => f.url() === 'about:srcdoc')!.evaluate((name) => ({
    global: (window as unknown as Record<string, unknown>)[name],
    policy: document.head.firstElementChild?.getAttribute('http-equiv'),
    scripts: Array.from(document.scripts).map((s) => s.type),
  }), HOSTILE_GLOBAL);
  expect(inside).toEqual({ global: undefined, policy: 'Content-Security-Policy', scripts: Array(3).fill('text/x-inert-script') });
  await expect(frame.locator('body')).not.toHaveText('replaced by a script');
});

test.describe('books that cannot be opened show the error screen', () => {
  for (const [name, bookId] of [
    ['not a ZIP', EPUB_BOOK_IDS.notZip],
    ['no package document', EPUB_BOOK_IDS.noPackage],
  ] as const) {
    test(name, async ({ page }) => {
      await signInStudent(page, app);
      await page.goto(readerUrl(bookId));
      await expect(page.getByText('Could not open the document')).toBeVisible({ timeout: 30_000 });
      await expect(page.getByRole('button', { name: 'Retry' })).toBeVisible();
    });
  }
});
