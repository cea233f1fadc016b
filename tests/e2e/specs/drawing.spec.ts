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
});
