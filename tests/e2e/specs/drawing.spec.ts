import { expect, test, type Page, type Request } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID } from '@quillmere/test-platform/seed';
import { signInStudent, withReaderApp } from '../support/readerApp.ts';

/**
 * Drawing in the reader against the platform: Draw in the top toolbar, pen strokes from the mouse,
 * the eraser cutting a stroke, undo and redo, Done, and the drawing still there after a reload.
 */
const app = withReaderApp(5213);
const PAGE = 1;

interface PathBody {
  id: string;
  type: string;
  author: string;
  location: { pageNumber: number };
  data: { paths: { points: { x: number; y: number }[] }[] };
}

const isSave = (request: Request) => /\/api\/v14\/(add|update|delete)\/annotation/.test(request.url());
const palette = (page: Page) => page.getByRole('toolbar', { name: 'Drawing tools' });
const saveLine = (page: Page) => palette(page).locator('[data-save-line]');
const storedPaths = () =>
  app.platform
    .store()
    .all('annotations')
    .filter((item) => item.type === 'Path' && item.author === DEMO_STUDENT_ID && !item.deleted) as unknown as PathBody[];

async function openBook(page: Page) {
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}?p=${PAGE}`);
  await expect(page.locator(`[data-pagenumber="${PAGE}"] .textLayer`)).not.toBeEmpty({ timeout: 30_000 });
}

/** A mouse drag through the points, in page-relative fractions of the pen layer's box. */
async function drag(page: Page, points: [number, number][]) {
  const box = (await page.locator(`[data-pen-page="${PAGE}"]`).boundingBox())!;
  const at = ([fx, fy]: [number, number]) => [box.x + fx * box.width, box.y + fy * box.height] as const;
  const [first, ...rest] = points;
  await page.mouse.move(...at(first!));
  await page.mouse.down();
  for (const point of rest) await page.mouse.move(...at(point), { steps: 6 });
  await page.mouse.up();
}

test.describe('drawing in the reader', () => {
  test.use({ viewport: { width: 1100, height: 800 } });
  test.beforeEach(() => app.platform.reset('drawing'));

  test('Draw, a pen stroke saved, the eraser cutting it, undo and redo, Done, and the drawing there after a reload', async ({ page }) => {
    const saves: { method: string; body: PathBody | undefined }[] = [];
    page.on('request', (request) => {
      if (isSave(request)) saves.push({ method: request.method(), body: request.postDataJSON() as PathBody | undefined });
    });
    await signInStudent(page, app);
    await openBook(page);

    await page.getByRole('button', { name: 'Draw', exact: true }).click();
    await expect(palette(page)).toBeVisible();
    await expect(page.getByRole('button', { name: 'Draw', exact: true })).toHaveAttribute('aria-pressed', 'true');
    await palette(page).getByRole('button', { name: 'Pen (P)' }).click();
    // The pen layer lies over every page shown, not only the one drawing started on.
    await expect(page.locator('[data-pen-page]')).not.toHaveCount(0);

    await drag(page, [
      [0.2, 0.3],
      [0.5, 0.32],
      [0.8, 0.3],
    ]);
    await expect(saveLine(page)).toHaveText('Saved', { timeout: 10_000 });
    await expect.poll(() => storedPaths().length).toBe(1);
    const [drawn] = storedPaths();
    expect(drawn!.location.pageNumber).toBe(PAGE);
    expect(drawn!.data.paths).toHaveLength(1);
    expect(saves.map((save) => save.method)).toEqual(['POST']);
    // The saved drawing is on the page's item layer once the stroke in progress fades.
    await expect(page.locator(`[data-item-layer="${PAGE}"] [data-annotation-id="${drawn!.id}"]`)).toBeAttached();

    await palette(page).getByRole('button', { name: 'Eraser for pen ink (E)' }).click();
    await drag(page, [
      [0.5, 0.2],
      [0.5, 0.4],
    ]);
    await expect.poll(() => storedPaths()[0]?.data.paths.length, { timeout: 10_000 }).toBe(2);

    await palette(page).getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    await expect.poll(() => storedPaths()[0]?.data.paths.length, { timeout: 10_000 }).toBe(1);
    await palette(page).getByRole('button', { name: 'Redo (Ctrl+Shift+Z)' }).click();
    await expect.poll(() => storedPaths()[0]?.data.paths.length, { timeout: 10_000 }).toBe(2);
    await expect(saveLine(page)).toHaveText('Saved');
    // One stroke, one erase, its undo and redo: never a second drawing.
    expect(saves.map((save) => save.method)).toEqual(['POST', 'PUT', 'PUT', 'PUT']);
    expect(new Set(saves.map((save) => save.body?.id))).toEqual(new Set([drawn!.id]));

    await palette(page).getByRole('button', { name: 'Done drawing (Esc)' }).click();
    await expect(palette(page)).toHaveCount(0);
    await expect(page.locator('[data-pen-page]')).toHaveCount(0);
    await expect(page.getByRole('button', { name: 'Draw', exact: true })).toHaveAttribute('aria-pressed', 'false');

    await page.reload();
    await expect(page.locator(`[data-item-layer="${PAGE}"] [data-annotation-id="${drawn!.id}"]`)).toBeAttached({ timeout: 30_000 });
    // The reading state's version survived the reader's own place saves: Draw is still offered.
    await expect(page.getByRole('button', { name: 'Draw', exact: true })).toBeVisible();
  });

  test('Draw is not offered for a book whose reading state is of an older format', async ({ page }) => {
    app.platform.reset();
    await signInStudent(page, app);
    await openBook(page);
    await expect(page.getByRole('button', { name: 'Notebook' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Draw', exact: true })).toHaveCount(0);
  });

  test('an area highlight dragged on the page: filled rectangle, outlined ellipse, and undo deletes the last', async ({ page }) => {
    await signInStudent(page, app);
    await openBook(page);
    await page.getByRole('button', { name: 'Draw', exact: true }).click();
    await palette(page).getByRole('button', { name: 'Area highlight (A)' }).click();
    const layer = page.locator(`[data-area-page="${PAGE}"]`);
    const box = (await layer.boundingBox())!;
    const perUnit = box.width / 595;
    const areaDrag = async (from: [number, number], to: [number, number]) => {
      await page.mouse.move(box.x + from[0] * perUnit, box.y + from[1] * perUnit);
      await page.mouse.down();
      await page.mouse.move(box.x + to[0] * perUnit, box.y + to[1] * perUnit, { steps: 5 });
      // The region is previewed while the button is held.
      await expect(layer.locator('[data-area-preview]')).toBeVisible();
      await page.mouse.up();
      await expect(layer.locator('[data-area-preview]')).toHaveCount(0);
    };
    const areas = () =>
      app.platform
        .store()
        .all('annotations')
        .filter((item) => (item.type === 'Rectangle' || item.type === 'Circle') && item.author === DEMO_STUDENT_ID && !item.deleted) as unknown as {
        type: string;
        data: { rect: { x: number; y: number; width: number; height: number }; fill: string; stroke: string; strokeWidth: number; belowContent: boolean };
      }[];

    await palette(page).getByRole('button', { name: 'Blue highlight' }).click();
    await areaDrag([300, 200], [100, 120]);
    await expect.poll(() => areas().length, { timeout: 10_000 }).toBe(1);
    const [filled] = areas();
    expect(filled!.type).toBe('Rectangle');
    expect(filled!.data).toMatchObject({ fill: '#60a5fa59', stroke: '#00000000', strokeWidth: 0, belowContent: true });
    for (const [key, value] of Object.entries({ x: 100, y: 120, width: 200, height: 80 })) expect(filled!.data.rect[key as 'x'], key).toBeCloseTo(value, 0);

    await palette(page).getByRole('button', { name: 'Outline' }).click();
    await palette(page).getByRole('button', { name: 'Ellipse' }).click();
    await areaDrag([100, 300], [250, 400]);
    await expect.poll(() => areas().map((area) => area.type).sort(), { timeout: 10_000 }).toEqual(['Circle', 'Rectangle']);
    expect(areas().find((area) => area.type === 'Circle')!.data).toMatchObject({ fill: '#00000000', stroke: '#2563eb', strokeWidth: 4 });

    // A drag of a few units is a tap, not a region.
    await page.mouse.move(box.x + 400 * perUnit, box.y + 500 * perUnit);
    await page.mouse.down();
    await page.mouse.move(box.x + 403 * perUnit, box.y + 503 * perUnit, { steps: 2 });
    await page.mouse.up();
    await palette(page).getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    await expect.poll(() => areas().map((area) => area.type), { timeout: 10_000 }).toEqual(['Rectangle']);
    await expect(saveLine(page)).toHaveText('Saved');
  });

  test('the Lasso picks two drawings, Group makes them one, Ungroup splits it, and undo steps back', async ({ page }) => {
    await signInStudent(page, app);
    await openBook(page);
    await page.getByRole('button', { name: 'Draw', exact: true }).click();
    await palette(page).getByRole('button', { name: 'Pen (P)' }).click();
    await drag(page, [
      [0.15, 0.3],
      [0.3, 0.32],
    ]);
    await palette(page).getByRole('button', { name: 'Red pen' }).click();
    await drag(page, [
      [0.6, 0.4],
      [0.75, 0.42],
    ]);
    await expect.poll(() => storedPaths().length, { timeout: 10_000 }).toBe(2);
    const [older, newer] = [...storedPaths()].sort((a, b) => ((a as { created?: string }).created! < (b as { created?: string }).created! ? -1 : 1));

    await palette(page).getByRole('button', { name: 'Select several (L)' }).click();
    const lasso = page.locator(`[data-lasso-page="${PAGE}"]`);
    await expect(lasso).toBeVisible();
    const box = (await lasso.boundingBox())!;
    await page.mouse.move(box.x + 0.1 * box.width, box.y + 0.25 * box.height);
    await page.mouse.down();
    await page.mouse.move(box.x + 0.8 * box.width, box.y + 0.47 * box.height, { steps: 6 });
    await expect(lasso.locator('[data-lasso-preview]')).toBeVisible();
    await page.mouse.up();

    const multiBar = page.getByRole('toolbar', { name: '2 items selected' });
    await expect(multiBar).toBeVisible();
    await expect(page.locator('[data-multi-outline]')).toHaveCount(2);
    await expect(palette(page).getByRole('button', { name: 'Select and move items' })).toHaveAttribute('aria-pressed', 'true');
    await expect(multiBar.getByRole('button', { name: 'Group' })).toHaveAttribute('title', 'Make them one drawing, in the first one’s colour and width');
    await multiBar.getByRole('button', { name: 'Group' }).click();

    await expect.poll(() => storedPaths().map((path) => [path.id, path.data.paths.length]), { timeout: 10_000 }).toEqual([[older!.id, 2]]);
    const itemBar = page.getByRole('toolbar', { name: 'Drawing options' });
    await expect(itemBar).toBeVisible();
    // The bar's own presses do not reach the page: the drawing stays selected.
    await itemBar.getByRole('button', { name: /Who can see this drawing/ }).click();
    await page.keyboard.press('Escape');
    await expect(itemBar).toBeVisible();

    await itemBar.getByRole('button', { name: 'Ungroup' }).click();
    await expect(page.getByRole('toolbar', { name: '2 items selected' })).toBeVisible();
    await expect.poll(() => storedPaths().map((path) => path.data.paths.length), { timeout: 10_000 }).toEqual([1, 1]);
    expect(storedPaths().map((path) => path.id)).toContain(older!.id);
    expect(storedPaths().map((path) => path.id)).not.toContain(newer!.id);

    await palette(page).getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    await expect.poll(() => storedPaths().map((path) => [path.id, path.data.paths.length]), { timeout: 10_000 }).toEqual([[older!.id, 2]]);
    await expect(page.getByRole('toolbar', { name: '2 items selected' })).toHaveCount(0);
    await palette(page).getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    // The red drawing comes back; its old id was deleted on the server, so it comes back under a new one.
    await expect.poll(() => storedPaths().map((path) => path.data.paths.length), { timeout: 10_000 }).toEqual([1, 1]);
    expect(storedPaths().map((path) => path.id)).toContain(older!.id);
    await expect(saveLine(page)).toHaveText('Saved');
  });

  test('text boxes: a tap opens one, Tab starts the next, Enter on an empty line too, Shift+Tab goes back, an empty one is never saved', async ({ page }) => {
    await signInStudent(page, app);
    await openBook(page);
    await page.getByRole('button', { name: 'Draw', exact: true }).click();
    await palette(page).getByRole('button', { name: 'Text box (T)' }).click();
    const layer = page.locator(`[data-text-page="${PAGE}"]`);
    const box = (await layer.boundingBox())!;
    const perUnit = box.width / 595;
    const editor = page.locator('[data-text-box-open] [contenteditable="true"]');
    const boxes = () =>
      (
        app.platform
          .store()
          .all('annotations')
          .filter((item) => item.type === 'OverlayText' && item.author === DEMO_STUDENT_ID && !item.deleted) as unknown as {
          id: string;
          data: { text: string; rect: { x: number; y: number; width: number; height: number } };
        }[]
      ).sort((a, b) => a.data.rect.y - b.data.rect.y);
    const texts = () => boxes().map((item) => item.data.text.replace(/<[^>]+>/g, '|').replace(/\|+/g, '|'));

    await page.mouse.click(box.x + 100 * perUnit, box.y + 200 * perUnit);
    await expect(editor).toBeFocused();
    // The palette's letters (T, E, P) are typed, not taken as tools.
    await page.keyboard.type('Name: Pete');
    await expect.poll(() => texts(), { timeout: 10_000 }).toEqual(['|Name: Pete|']);
    const [first] = boxes();
    expect(first!.data.rect.x).toBeCloseTo(100, 0);
    expect(first!.data.rect.width).toBeCloseTo(595 - 595 * 0.08 - 100, 0);
    expect(first!.data.rect.y).toBeCloseTo(188, 0);

    await page.keyboard.press('Tab');
    await expect(editor).toBeFocused();
    await page.keyboard.type('Class 9');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await expect(editor).toBeFocused();
    await page.keyboard.type('Date');
    await expect.poll(() => texts(), { timeout: 10_000 }).toEqual(['|Name: Pete|', '|Class 9|', '|Date|']);
    const [, second, third] = boxes();
    expect(second!.data.rect.y).toBeCloseTo(first!.data.rect.y + first!.data.rect.height + 8, 0);
    expect(third!.data.rect.y).toBeCloseTo(second!.data.rect.y + second!.data.rect.height + 8, 0);

    // Shift+Tab goes back to the box before, as it is now.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('End');
    await page.keyboard.type(' and 10');
    await expect.poll(() => texts(), { timeout: 10_000 }).toEqual(['|Name: Pete|', '|Class 9 and 10|', '|Date|']);
    await page.keyboard.press('Escape');
    await expect(editor).toHaveCount(0);
    // Escape closed the box, not drawing mode.
    await expect(palette(page)).toBeVisible();

    // A box opened and left without typing saves nothing and adds no step to undo.
    await page.mouse.click(box.x + 100 * perUnit, box.y + 500 * perUnit);
    await expect(editor).toBeFocused();
    await page.mouse.click(box.x + 300 * perUnit, box.y + 600 * perUnit);
    await expect(editor).toHaveCount(0);
    await expect(saveLine(page)).toHaveText('Saved');
    expect(texts()).toHaveLength(3);
    await palette(page).getByRole('button', { name: 'Undo (Ctrl+Z)' }).click();
    await expect.poll(() => texts(), { timeout: 10_000 }).toEqual(['|Name: Pete|', '|Class 9|', '|Date|']);
  });

  test('on a narrow screen the text box’s bar takes the palette’s place at the bottom of the window', async ({ page }) => {
    await page.setViewportSize({ width: 500, height: 800 });
    await signInStudent(page, app);
    await openBook(page);
    // Narrow windows lay the toolbars over the page: a tap on the page brings them.
    const sheet = (await page.locator(`[data-pagenumber="${PAGE}"]`).boundingBox())!;
    await page.mouse.click(sheet.x + sheet.width / 2, sheet.y + 400);
    await page.getByRole('button', { name: 'Draw', exact: true }).click();
    await palette(page).getByRole('button', { name: 'Text box (T)' }).click();
    const layer = (await page.locator(`[data-text-page="${PAGE}"]`).boundingBox())!;
    await page.mouse.click(layer.x + 60, layer.y + 200);
    await page.keyboard.type('Narrow');
    const bar = page.getByRole('toolbar', { name: 'Text format' });
    await expect(bar).toBeVisible();
    await expect(palette(page)).toHaveCount(0);
    const placed = (await bar.boundingBox())!;
    expect(800 - (placed.y + placed.height)).toBeCloseTo(8, 0);
    expect(placed.x).toBeCloseTo(8, 0);
    // Its buttons keep the caret in the box.
    await bar.getByRole('button', { name: 'Bold' }).click();
    await expect(page.locator('[data-text-box-open] [contenteditable="true"]')).toBeFocused();
    await page.keyboard.press('Escape');
    await expect(bar).toHaveCount(0);
    await expect(palette(page)).toBeVisible();
  });
});
