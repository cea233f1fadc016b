import { expect, test, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { tourPageConfig } from '../pages/tour/vite.config.ts';

/**
 * The tour engine on a page with real layout in Chromium: the cut-out follows a target that
 * moves, and the card takes each side of its target in turn.
 */
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  vite = await createServer(tourPageConfig());
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});

test.afterAll(async () => {
  await vite?.close();
});

const boxOf = (page: Page, selector: string) =>
  page.locator(selector).evaluate((element) => {
    const { left, top, width, height } = element.getBoundingClientRect();
    return { left, top, width, height };
  });

test('the cut-out follows a moving target and the card takes each side', async ({ page }) => {
  await page.setViewportSize({ width: 1020, height: 700 });
  await page.goto(base);
  await page.click('#start');
  const card = page.locator('[data-tour-ui="card"]');
  await expect(card.locator('h2')).toHaveText('Step 1 of 5: Step mover');

  const padded = async () => {
    const target = await boxOf(page, '#mover');
    return { left: target.left - 8, top: target.top - 8, width: target.width + 16, height: target.height + 16 };
  };
  expect(await boxOf(page, '.qm-tour-cutout')).toEqual(await padded());
  await page.evaluate(() => ((document.getElementById('mover') as HTMLElement).style.left = '420px'));
  // Half-way through the slide, and after it: the hole is where the target is in the same frame.
  await page.waitForTimeout(200);
  const during = await page.evaluate(() => {
    const hole = document.querySelector('.qm-tour-cutout')!.getBoundingClientRect();
    const target = document.getElementById('mover')!.getBoundingClientRect();
    return Math.abs(hole.left + 8 - target.left);
  });
  expect(during).toBeLessThan(20);
  await expect.poll(async () => (await boxOf(page, '.qm-tour-cutout')).left).toBe(412);
  expect(await card.getAttribute('data-side')).toBe('bottom');

  // Presses outside the cut-out do not reach the page.
  await page.mouse.click(705, 405);
  await page.waitForTimeout(100);
  expect(await page.evaluate(() => document.body.dataset.presses)).toBe('1');

  for (const [title, side] of [
    ['Step 2 of 5: Step top', 'top'],
    ['Step 3 of 5: Step right', 'right'],
    ['Step 4 of 5: Step left', 'left'],
    ['Step 5 of 5: Step bottom', 'bottom'],
  ]) {
    await card.getByRole('button', { name: /^(Next|Done)$/ }).click();
    await expect(card.locator('h2')).toHaveText(title);
    await expect(card).toHaveAttribute('data-side', side);
  }
  const last = await boxOf(page, '[data-tour-ui="card"]');
  const target = await boxOf(page, '[data-tour="demo.top"]');
  expect(last.top).toBe(target.top + target.height + 8 + 12);
  await card.getByRole('button', { name: 'Done' }).click();
  await expect(card).toHaveCount(0);
});
