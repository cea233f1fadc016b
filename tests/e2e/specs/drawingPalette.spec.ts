import { expect, test, type Locator, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { penPageConfig } from '../pages/pen/vite.config.ts';

/**
 * Drawing mode's palette over the pen layer's test page: Draw starts drawing mode with the palette
 * docked beside the pages, the tools and keys pick what the pen does, undo and redo reach the
 * server, the save line follows the saves (a failure offers Try again), the grip moves it, and on
 * a narrow screen it is a bar along the bottom with a tray for the pen's options.
 */
let vite: ViteDevServer;
let base: string;

test.beforeAll(async () => {
  vite = await createServer(penPageConfig());
  await vite.listen();
  base = vite.resolvedUrls!.local[0];
});

test.afterAll(async () => {
  await vite?.close();
});

interface Save {
  method: string;
  path: string;
  body: { id?: string; type?: string } | undefined;
}

const SHOTS = process.env.QM_SHOTS_DIR;

async function open(page: Page, query = '') {
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  await page.goto(`${base}?palette${query}`);
  await page.waitForFunction(() => !!window.__pen);
  const palette = page.getByRole('toolbar', { name: 'Drawing tools' });
  return { problems, palette };
}

const saves = (page: Page) => page.evaluate(() => window.__pen.saves as Save[]);
const saveLine = (palette: Locator) => palette.locator('[data-save-line]');

async function mouseStroke(page: Page, from: [number, number], to: [number, number]) {
  await page.mouse.move(...from);
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) await page.mouse.move(from[0] + ((to[0] - from[0]) * i) / 10, from[1] + ((to[1] - from[1]) * i) / 10);
  await page.mouse.up();
}

/** Where the column sits within the reading area (the box below the bar). */
async function placeInArea(page: Page, palette: Locator) {
  const area = (await page.locator('[data-drawing-palette]').evaluate((element) => (element as HTMLElement).offsetParent!.getBoundingClientRect().toJSON())) as DOMRect;
  const box = (await palette.boundingBox())!;
  return { left: Math.round(box.x - area.x), top: Math.round(box.y - area.y), areaWidth: Math.round(area.width) };
}

test.describe('the wide palette', () => {
  test.use({ viewport: { width: 1100, height: 760 } });

  test('Draw opens it beside the page; tools, keys, undo and redo reach the server; Done closes it', async ({ page }) => {
    const { problems, palette } = await open(page);
    await expect(palette).toHaveCount(0);
    await page.getByRole('button', { name: 'Draw' }).click();
    await expect(palette).toBeVisible();
    await expect(palette.getByRole('button', { name: 'Select and move items' })).toBeFocused();
    await expect(palette.getByText('Tap an item to change or share it.')).toBeVisible();

    // With no pen layer out yet there is nothing to dock to: 16 px from the right.
    const undocked = await placeInArea(page, palette);
    expect(undocked).toMatchObject({ left: undocked.areaWidth - 100 - 16, top: 72 });

    // With the pen out, beside the page.
    await palette.getByRole('button', { name: 'Pen (P)' }).click();
    const page1 = (await page.locator('[data-page="1"]').boundingBox())!;
    await expect.poll(async () => (await placeInArea(page, palette)).left).toBe(Math.round(page1.x + page1.width) + 16);
    await expect(palette.getByRole('button', { name: 'Medium line' })).toHaveAttribute('aria-pressed', 'true');
    await palette.getByRole('button', { name: 'Red pen' }).click();
    await expect(palette.getByRole('button', { name: 'Red pen' })).toHaveAttribute('aria-pressed', 'true');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/palette-1100.png` });
    await mouseStroke(page, [page1.x + 100, page1.y + 120], [page1.x + 300, page1.y + 180]);
    await expect(saveLine(palette)).toHaveText('Saving…');
    await expect(palette.getByRole('status')).toHaveText('Saving…');
    await expect(saveLine(palette)).toHaveText('Saved');
    const created = (await saves(page))[0]!;
    expect(created).toMatchObject({ method: 'POST', body: { type: 'Path' } });

    await palette.getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    await expect(saveLine(palette)).toHaveText('Saved');
    await expect.poll(async () => (await saves(page)).map((save) => save.method)).toEqual(['POST', 'DELETE']);
    await expect(palette.getByRole('button', { name: 'Undo (Ctrl+Z)' })).toBeDisabled();
    await palette.getByRole('button', { name: 'Redo (Ctrl+Shift+Z)' }).click();
    await expect.poll(async () => (await saves(page)).map((save) => save.method)).toEqual(['POST', 'DELETE', 'POST']);
    // The delete reached the server, so the drawing comes back under a new id.
    expect((await saves(page))[2]!.body!.id).not.toBe(created.body!.id);

    // Keys: the arrows walk the palette, letters pick tools, Escape ends drawing mode.
    await palette.getByRole('button', { name: 'Pen (P)' }).focus();
    await page.keyboard.press('ArrowRight');
    await expect(palette.getByRole('button', { name: 'Eraser for pen ink (E)' })).toBeFocused();
    await page.keyboard.press('a');
    await expect(palette.getByRole('button', { name: 'Area highlight (A)' })).toHaveAttribute('aria-pressed', 'true');
    await expect(palette.getByRole('button', { name: 'Ellipse' })).toBeVisible();
    await palette.getByRole('button', { name: 'Done drawing (Esc)' }).click();
    await expect(palette).toHaveCount(0);
    await expect(page.getByRole('button', { name: 'Draw' })).toHaveAttribute('aria-pressed', 'false');
    expect(problems).toEqual([]);
  });

  test('shows a failed save as "Not saved" until Try again gets it through', async ({ page }) => {
    const { palette } = await open(page, '&fail');
    await page.getByRole('button', { name: 'Draw' }).click();
    await palette.getByRole('button', { name: 'Pen (P)' }).click();
    const page1 = (await page.locator('[data-page="1"]').boundingBox())!;
    await mouseStroke(page, [page1.x + 100, page1.y + 100], [page1.x + 200, page1.y + 140]);
    await expect(saveLine(palette)).toHaveText('Not savedTry again');
    await expect(saveLine(palette).getByText('Not saved', { exact: true })).toHaveCSS('font-weight', '700');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/palette-1100-not-saved.png` });
    await page.evaluate(() => window.__pen.heal());
    const before = (await saves(page)).length;
    await palette.getByRole('button', { name: 'Try again' }).click();
    await expect(saveLine(palette)).toHaveText('Saved');
    expect((await saves(page)).length).toBe(before + 1);
  });
});

test.describe('a palette without room beside the page', () => {
  test.use({ viewport: { width: 800, height: 700 } });

  test('docks against the right edge, and the grip moves it', async ({ page }) => {
    const { palette } = await open(page);
    await page.getByRole('button', { name: 'Draw' }).click();
    await palette.getByRole('button', { name: 'Pen (P)' }).click();
    await expect.poll(async () => (await placeInArea(page, palette)).left).toBe(800 - 100 - 16);
    expect((await placeInArea(page, palette)).top).toBe(16);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/palette-800.png` });

    const grip = (await palette.getByLabel('Drag to move').boundingBox())!;
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(grip.x + grip.width / 2 - 300, grip.y + grip.height / 2 + 40, { steps: 5 });
    await page.mouse.up();
    expect(await placeInArea(page, palette)).toMatchObject({ left: 800 - 116 - 300, top: 56 });
    // The moved palette stays where it was put while the page scrolls.
    await page.mouse.wheel(0, 300);
    await page.waitForTimeout(600);
    expect(await placeInArea(page, palette)).toMatchObject({ left: 800 - 116 - 300, top: 56 });
  });
});

test.describe('the narrow palette', () => {
  test.use({ viewport: { width: 360, height: 700 }, hasTouch: true });

  test('is a bar along the bottom that fits 360 px, with a tray for the pen options', async ({ page }) => {
    const { palette } = await open(page);
    await page.getByRole('button', { name: 'Draw' }).click();
    await expect(palette).toBeVisible();
    const bar = palette.locator('[data-palette-bar]');
    const box = (await bar.boundingBox())!;
    expect(box.x).toBeGreaterThanOrEqual(0);
    expect(box.x + box.width).toBeLessThanOrEqual(360);
    expect(Math.round(700 - (box.y + box.height))).toBe(16);
    await expect(palette.getByRole('button', { name: 'Select several (L)' })).toHaveCount(0);

    await palette.getByRole('button', { name: 'Pen (P)' }).click();
    await palette.getByRole('button', { name: 'Pen colour, width and options' }).click();
    const tray = palette.getByRole('group', { name: 'Pen colour, width and options' });
    await expect(tray.getByRole('button', { name: 'Green pen' })).toBeVisible();
    const trayBox = (await tray.boundingBox())!;
    expect(trayBox.x).toBeGreaterThanOrEqual(8);
    expect(trayBox.x + trayBox.width).toBeLessThanOrEqual(352);
    expect(trayBox.y + trayBox.height).toBeLessThanOrEqual(box.y);
    await tray.getByRole('button', { name: 'Green pen' }).click();
    await expect(palette.getByRole('status')).toHaveText('Saved');
    expect(await page.evaluate(() => window.__pen.session().colour)).toBe('#15803d');
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/palette-360.png` });
  });
});
