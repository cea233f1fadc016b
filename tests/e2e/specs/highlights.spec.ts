import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS } from '../../platform/src/seed/demo-school.ts';
import { signInStudent, useReaderApp } from '../support/readerApp.ts';

const app = useReaderApp(5193);

const card = (page: Page) => page.locator('#annotation-popover');

async function openDemoReader(page: Page, pageNumber = 3) {
  await signInStudent(page, app);
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}?p=${pageNumber}`);
  await expect(page.locator(`[data-pagenumber="${pageNumber}"] .textLayer`)).toContainText('photosynthesis', { timeout: 30_000 });
}

/** The box of a word in a page's text layer, in the window's coordinates. */
function wordBox(page: Page, pageNumber: number, word: string) {
  return page.evaluate(
    ({ pageNumber, word }) => {
      const layer = document.querySelector(`[data-pagenumber="${pageNumber}"] .textLayer`)!;
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.nodeValue!.indexOf(word);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + word.length);
        const r = range.getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      }
      throw new Error(`no ${word}`);
    },
    { pageNumber, word },
  );
}

async function selectWord(page: Page, pageNumber: number, word: string) {
  const box = await wordBox(page, pageNumber, word);
  await page.mouse.move(box.left + 1, box.top + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.left + box.width - 1, box.top + box.height / 2, { steps: 5 });
  await page.mouse.up();
  return box;
}

test('a mouse selection opens the card; a note and a press away make one highlight', async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await openDemoReader(page);
  await selectWord(page, 3, 'photosynthesis');
  await expect(card(page)).toBeVisible();
  await page.screenshot({ path: '/tmp/h1shots/card-new.png' });
  await card(page).getByRole('textbox', { name: 'Note' }).fill('Light into sugar');
  await page.screenshot({ path: '/tmp/h1shots/card-typing.png' });
  await page.mouse.click(50, 400);
  await expect(card(page)).toHaveCount(0);
  await expect.poll(() => app.platform.log.requests({ method: 'POST', path: '/api/v14/add/annotation' }).length).toBe(1);
  await expect(page.locator('.qm-pdf-highlight')).toHaveCount(2);
  await page.screenshot({ path: '/tmp/h1shots/highlight.png' });
  await page.locator('.qm-pdf-highlight').first().evaluate((el) => {
    const r = el.getBoundingClientRect();
    return r;
  });
  const box = await wordBox(page, 3, 'photosynthesis');
  await page.mouse.click(box.left + box.width / 2, box.top + box.height / 2);
  await expect(card(page)).toBeVisible();
  await page.screenshot({ path: '/tmp/h1shots/card-open.png' });
});
