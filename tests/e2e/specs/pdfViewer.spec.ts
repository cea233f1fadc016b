import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { startPlatform, type Platform } from '@quillmere/test-platform';
import { pdfPageConfig } from '../pages/pdf/vite.config.ts';

/**
 * The PDF viewer in Chromium over the local platform's books: the 400-page book with "PAGE-n"
 * on page n, and the six-page demo book with its links.
 */
let platform: Platform;
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  platform = await startPlatform();
  vite = await createServer(pdfPageConfig(platform.urls.content));
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});

test.afterAll(async () => {
  await vite?.close();
  await platform?.stop();
});

async function open(page: Page, query: string) {
  await page.goto(`${base}?${query}`);
  await page.locator('.qm-pdf-grid-cell').first().waitFor();
}

const cellPositions = (page: Page) =>
  page.locator('.qm-pdf-grid-cell').evaluateAll((cells) => cells.map((c) => Number((c as HTMLElement).dataset.position)));

/** The grid cell under the centre of the scroll area. */
const centreCell = (page: Page) =>
  page.evaluate(() => {
    const area = document.querySelector('[data-testid="pdf-scroll"]');
    if (!area) return NaN;
    const scroll = area.getBoundingClientRect();
    const hit = document.elementFromPoint(scroll.left + scroll.width / 2, scroll.top + scroll.height / 2);
    return Number((hit?.closest('.qm-pdf-grid-cell') as HTMLElement | null)?.dataset.position);
  });

const textOf = (page: Page, position: number) =>
  page.locator(`.qm-pdf-grid-cell[data-position="${position}"] .textLayer`);

/** The positions whose page view has put its drawn canvas into the document, in that order. */
function recordDrawnOrder() {
  const order: number[] = [];
  (window as unknown as { __drawnOrder: number[] }).__drawnOrder = order;
  new MutationObserver(() => {
    for (const cell of document.querySelectorAll<HTMLElement>('.qm-pdf-grid-cell')) {
      const position = Number(cell.dataset.position);
      if (!order.includes(position) && cell.querySelector('.canvasWrapper canvas')) order.push(position);
    }
  }).observe(document, { childList: true, subtree: true });
}

test('opening at p=300 renders only the buffer window, centred on page 300, and draws page 300 first', async ({ page }) => {
  await page.addInitScript(recordDrawnOrder);
  await open(page, 'p=300');
  await expect(textOf(page, 300)).toContainText('PAGE-300');
  await expect.poll(() => cellPositions(page)).toEqual([297, 298, 299, 300, 301, 302, 303]);
  // The neighbours wait for the page in view, and then every page of the window is drawn.
  const drawnOrder = () => page.evaluate(() => (window as unknown as { __drawnOrder: number[] }).__drawnOrder);
  await expect.poll(async () => [...(await drawnOrder())].sort((a, b) => a - b)).toEqual([297, 298, 299, 300, 301, 302, 303]);
  expect((await drawnOrder())[0]).toBe(300);
  await expect.poll(() => centreCell(page)).toBe(300);
  // The place stays put while the neighbours' measurements settle.
  await page.waitForTimeout(500);
  expect(await centreCell(page)).toBe(300);
  expect(await page.evaluate(() => window.__pdfPage.location())).toBe('300');
});

test('a place below 1 opens page 1', async ({ page }) => {
  await open(page, 'p=0');
  await expect(textOf(page, 1)).toContainText('PAGE-1');
  await expect.poll(() => cellPositions(page)).toEqual([1, 2, 3, 4]);
});

test('the find controller travels to the match and highlights it', async ({ page }) => {
  await open(page, 'p=1');
  await expect(textOf(page, 1)).toContainText('PAGE-1');
  await page.evaluate(() => {
    const { eventBus } = (window as any).__pdfFind;
    eventBus.dispatch('find', {
      source: null,
      type: '',
      query: 'PAGE-250',
      caseSensitive: false,
      entireWord: true,
      highlightAll: true,
      findPrevious: false,
      matchDiacritics: false,
    });
  });
  await expect.poll(() => page.evaluate(() => window.__pdfPage.location()), { timeout: 20_000 }).toBe('250');
  await expect(page.locator('.qm-pdf-grid-cell[data-position="250"] .textLayer .highlight')).not.toHaveCount(0);
  await expect.poll(() => centreCell(page)).toBe(250);
});

test('an internal link moves to its page and an external link goes to the system browser', async ({ page }) => {
  await page.goto(`${base}?src=/books/demo-reader.pdf&p=1`);
  const internal = page.locator('.qm-pdf-grid-cell[data-position="1"] .annotationLayer a').first();
  await internal.click();
  await expect.poll(() => page.evaluate(() => window.__pdfPage.location())).toBe('3');
  await expect.poll(() => centreCell(page)).toBe(3);

  await page.evaluate(() => window.__pdfPage.navigate({ type: 'changeLocation', location: '2' }));
  await expect.poll(() => centreCell(page)).toBe(2);
  const external = page.locator('.qm-pdf-grid-cell[data-position="2"] .annotationLayer a').first();
  const before = page.url();
  await external.click();
  await expect.poll(() => page.evaluate(() => window.__pdfPage.externalLinks.length)).toBe(1);
  expect(await page.evaluate(() => window.__pdfPage.externalLinks[0])).toMatch(/^https?:\/\//);
  expect(page.url()).toBe(before);
});

test('a navigation request made while the book opens opens it on that page', async ({ page }) => {
  await page.goto(`${base}?src=/books/demo-reader.pdf`);
  await page.waitForFunction(() => window.__pdfPage?.navigate);
  await page.evaluate(() => window.__pdfPage.navigate({ type: 'changeLocation', location: '5' }));
  await expect.poll(() => centreCell(page)).toBe(5);
});

test('Ctrl with the wheel keeps the point under the pointer still', async ({ page }) => {
  await open(page, 'p=300');
  const marker = page.locator('.qm-pdf-grid-cell[data-position="300"] .textLayer span', { hasText: 'PAGE-300' }).first();
  await marker.waitFor();
  const box = (await marker.boundingBox())!;
  const point = { x: box.x + box.width * 0.25, y: box.y + box.height * 0.5 };
  const fraction = { x: (point.x - box.x) / box.width, y: (point.y - box.y) / box.height };
  await page.mouse.move(point.x, point.y);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -200);
  await page.keyboard.up('Control');
  await expect.poll(() => page.evaluate(() => window.__pdfPage.scale())).toBe(1.5);
  // Wait for the redraw after the zoom settles, then find the same point of the marker again.
  await page.waitForTimeout(900);
  const after = (await marker.boundingBox())!;
  expect(after.width).toBeGreaterThan(box.width * 1.3);
  const moved = { x: after.x + fraction.x * after.width, y: after.y + fraction.y * after.height };
  expect(Math.abs(moved.x - point.x)).toBeLessThanOrEqual(2);
  expect(Math.abs(moved.y - point.y)).toBeLessThanOrEqual(2);
});

test('switching to vertical flow keeps the relative place along the book', async ({ page }) => {
  await open(page, 'p=300');
  await expect.poll(() => centreCell(page)).toBe(300);
  const scroll = page.getByTestId('pdf-scroll');
  const box = (await scroll.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, 30);
  await page.waitForTimeout(200);
  await page.evaluate(() => window.__pdfPage.setSettings({ flow: 'Vertical' }));
  await expect.poll(() => page.evaluate(() => document.querySelector('.qm-pdf-grid')!.clientHeight > document.querySelector('.qm-pdf-grid')!.clientWidth)).toBe(true);
  // The kept fraction has two decimals, a little more than a page of a 400-page book.
  await expect.poll(async () => Math.abs((await centreCell(page)) - 300)).toBeLessThanOrEqual(2);
});

test('printing renders the selected pages, one sheet each', async ({ page, browser }) => {
  await page.goto(`${base}?src=/books/demo-reader.pdf&printable=1`);
  await page.locator('.qm-pdf-grid-cell').first().waitFor();
  await page.evaluate(() => window.__pdfPage.setPrintMode(true));
  const dialog = page.getByRole('dialog', { name: 'Print PDF' });
  await expect(dialog).toContainText('1-6');
  const pages = dialog.getByLabel('Pages');

  // A range far beyond the book is refused at once instead of hanging the page.
  await pages.fill('1-999999999');
  await dialog.getByRole('button', { name: 'Select' }).click();
  await expect(dialog.getByRole('alert')).toHaveText('Please only print the allowed pages.');

  await pages.fill('1,4-3');
  await dialog.getByRole('button', { name: 'Select' }).click();
  await expect(page.getByTestId('pdf-print-progress')).toHaveText('Finished Rendering!');
  const frame = page.frameLocator('[data-testid="pdf-print-frame"]');
  await expect(frame.locator('#print-container img')).toHaveCount(3);
  await expect(dialog.getByRole('button', { name: 'Print' })).toBeVisible();

  // Print the frame's document to a PDF file and count its sheets.
  const html = await page.evaluate(
    () => (document.querySelector('[data-testid="pdf-print-frame"]') as HTMLIFrameElement).contentDocument!.documentElement.outerHTML,
  );
  const printPage = await browser.newPage();
  await printPage.setContent(html);
  await printPage.waitForFunction(() => [...document.images].every((image) => image.complete));
  const pdf = await printPage.pdf({ preferCSSPageSize: true });
  const sheets = pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? [];
  expect(sheets.length).toBe(3);
  await printPage.close();
});
