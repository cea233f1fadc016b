import { expect, test, type Page } from '@playwright/test';
import { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID, EXTRA_STUDENT_IDS, PAGE_ITEM_IDS, PAGE_ITEMS_PAGE } from '@quillmere/test-platform/seed';
import { signInStudent, signInTeacher, withReaderApp } from '../support/readerApp.ts';

/**
 * Page items (drawings, text boxes, pictures, clips, notes) of the platform over a PDF page: where
 * they are drawn, what a note lets through, and the saves of a move on the page: what a move sends,
 * that a teacher's move keeps the pupil as author, that a refused save puts the item back, and that
 * a poll arriving during a save does not.
 */
const app = withReaderApp(5212);

/** The demo PDF's page size in points. */
const PAGE_POINTS = { width: 595, height: 842 };

const layer = (page: Page) => page.locator(`[data-item-layer="${PAGE_ITEMS_PAGE}"]`);
const frame = (page: Page, id: string) => layer(page).locator(`[data-annotation-id="${id}"]`);
const pageBox = async (page: Page) => (await page.locator(`[data-pagenumber="${PAGE_ITEMS_PAGE}"]`).boundingBox())!;

async function openItemsPage(page: Page, shown: string = PAGE_ITEM_IDS.rectangle) {
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.english}/${DEMO_BOOK_IDS.demoPdf}?p=${PAGE_ITEMS_PAGE}`);
  await expect(page.locator(`[data-pagenumber="${PAGE_ITEMS_PAGE}"] .textLayer`)).toContainText('Preface', { timeout: 30_000 });
  await expect(frame(page, shown)).toBeVisible();
  await settled(page);
}

/** Waits until the page has stopped moving (the opening jump and the first drawing are done). */
async function settled(page: Page) {
  let last = '';
  await expect
    .poll(
      async () => {
        const box = JSON.stringify(await pageBox(page));
        const still = box === last;
        last = box;
        return still;
      },
      { intervals: [250], timeout: 10_000 },
    )
    .toBe(true);
}

/**
 * Reaches the application's store, found through the store provider at the top of the page's
 * React tree: sends a plain action when given one (the tests make the page editable as drawing
 * mode's Select tool does), and answers what is selected and where drawing mode is on.
 */
function onStore(page: Page, action?: { type: string; payload?: unknown }) {
  return page.evaluate((action) => {
    const root = document.getElementById('root')!;
    const key = Object.keys(root).find((k) => k.startsWith('__reactContainer$'))!;
    type Store = { dispatch(a: unknown): void; getState(): { AnnotationsState: { selectedAnnotation?: { id: string }; currentlyDrawing?: { pageNumber: number } } } };
    type Fiber = { child?: Fiber; sibling?: Fiber; memoizedProps?: { store?: Store } };
    const stack: Fiber[] = [(root as unknown as Record<string, Fiber>)[key]];
    while (stack.length) {
      const fiber = stack.pop()!;
      const store = fiber.memoizedProps?.store;
      if (store && typeof store.dispatch === 'function') {
        if (action) store.dispatch(action);
        const { selectedAnnotation, currentlyDrawing } = store.getState().AnnotationsState;
        return { selected: selectedAnnotation?.id, drawing: currentlyDrawing?.pageNumber };
      }
      if (fiber.sibling) stack.push(fiber.sibling);
      if (fiber.child) stack.push(fiber.child);
    }
    throw new Error('no store on the page');
  }, action ?? null);
}
const dispatch = (page: Page, action: { type: string; payload?: unknown }) => onStore(page, action);

const drawOnPage = (page: Page) => dispatch(page, { type: 'annotations/updateCurrentlyDrawing', payload: PAGE_ITEMS_PAGE });

/** Drags the middle of an item's frame by (dx, dy) pixels. */
async function dragFrame(page: Page, id: string, dx: number, dy: number) {
  const box = (await frame(page, id).boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
}

const isItemSave = (id: string) => (request: { method(): string; url(): string }) =>
  request.method() === 'PUT' && request.url().includes('/api/v14/update/annotation') && request.url().includes(id);

test.describe('page items', () => {
  test.beforeEach(() => app.platform.reset('page-items'));

  test('every kind of item of the platform is drawn on its page, at its stored place and size', async ({ page }) => {
    await signInStudent(page, app);
    await openItemsPage(page);
    for (const id of Object.values(PAGE_ITEM_IDS)) await expect(frame(page, id), id).toBeAttached();

    const pageRect = await pageBox(page);
    const perPoint = pageRect.width / PAGE_POINTS.width;
    // Frames of unpadded items cover their rectangle exactly.
    const cases = [
      { id: PAGE_ITEM_IDS.rectangle, rect: { x: 56, y: 186, width: 240, height: 30 } },
      { id: PAGE_ITEM_IDS.image, rect: { x: 56, y: 270, width: 100, height: 130 } },
      { id: PAGE_ITEM_IDS.note, rect: { x: 56, y: 490, width: 300, height: 250 } },
      { id: PAGE_ITEM_IDS.publisher, rect: { x: 380, y: 490, width: 160, height: 90 } },
    ];
    for (const { id, rect } of cases) {
      const box = (await frame(page, id).boundingBox())!;
      expect(Math.abs(box.x - (pageRect.x + rect.x * perPoint)), `${id} left`).toBeLessThan(1.5);
      expect(Math.abs(box.y - (pageRect.y + rect.y * perPoint)), `${id} top`).toBeLessThan(1.5);
      expect(Math.abs(box.width - rect.width * perPoint), `${id} width`).toBeLessThan(1.5);
      expect(Math.abs(box.height - rect.height * perPoint), `${id} height`).toBeLessThan(1.5);
    }

    // The pen line and the dot painted something on their canvases.
    for (const id of [PAGE_ITEM_IDS.path, PAGE_ITEM_IDS.dot, PAGE_ITEM_IDS.classmate]) {
      await expect
        .poll(() =>
          frame(page, id)
            .locator('canvas')
            .evaluate((canvas: HTMLCanvasElement) => {
              const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
              let painted = 0;
              for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) painted++;
              return painted;
            }),
        )
        .toBeGreaterThan(0);
    }

    // The note: its text and list, its link opening elsewhere, and nothing of its script or frame.
    const note = frame(page, PAGE_ITEM_IDS.note);
    await expect(note).toContainText('Roots and water');
    await expect(note.getByRole('listitem')).toHaveCount(2);
    await expect(note.getByRole('link', { name: 'Read more about roots' })).toHaveAttribute('target', '_blank');
    await expect(note.locator('iframe, script')).toHaveCount(0);
    expect(await page.evaluate(() => (window as { __noteScriptRan?: boolean }).__noteScriptRan)).toBeUndefined();

    await expect(frame(page, PAGE_ITEM_IDS.textBox)).toContainText('Photosynthesis needs light');
    await expect(frame(page, PAGE_ITEM_IDS.image).getByRole('img', { name: 'The book cover' })).toBeVisible();
    await expect(frame(page, PAGE_ITEM_IDS.audioIcon).getByRole('button', { name: /^Play/ })).toBeVisible();
    await expect(frame(page, PAGE_ITEM_IDS.noteIcon).getByRole('button', { name: 'Note' })).toBeVisible();
    await expect(frame(page, PAGE_ITEM_IDS.audioBar).locator('audio, video')).toHaveCount(1);

    // Outside drawing mode the items let presses through to the page, except the clips and notes.
    const pointer = await frame(page, PAGE_ITEM_IDS.rectangle).evaluate((el) => getComputedStyle(el).pointerEvents);
    expect(pointer).toBe('none');
  });

  test('a move on the page sends the moved rectangle, keeping the item its own colour, tags and author', async ({ page }) => {
    await signInStudent(page, app);
    await openItemsPage(page);
    await drawOnPage(page);
    const perPoint = (await pageBox(page)).width / PAGE_POINTS.width;

    const saved = page.waitForRequest(isItemSave(PAGE_ITEM_IDS.rectangle));
    await dragFrame(page, PAGE_ITEM_IDS.rectangle, 60, 30);
    const body = (await saved).postDataJSON() as { author: string; color: string; tags: string[]; data: { rect: { x: number; y: number; width: number; height: number }; fill: string } };
    expect(body.author).toBe(DEMO_STUDENT_ID);
    expect(body.data.fill).toBe('#facc1566');
    expect(body.data.rect.x).toBeCloseTo(56 + 60 / perPoint, 0);
    expect(body.data.rect.y).toBeCloseTo(186 + 30 / perPoint, 0);
    expect(body.data.rect.width).toBe(240);
    expect(body.data.rect.height).toBe(30);
    await expect.poll(() => (app.platform.store().get('annotations', PAGE_ITEM_IDS.rectangle)?.data as { rect: { x: number } }).rect.x).toBeCloseTo(body.data.rect.x, 3);
  });

  test("a teacher moving a pupil's shared drawing leaves it the pupil's", async ({ page }) => {
    await signInTeacher(page, app);
    await openItemsPage(page, PAGE_ITEM_IDS.classmate);
    // The pupil's own drawings are not shared with the teacher.
    await expect(frame(page, PAGE_ITEM_IDS.rectangle)).toHaveCount(0);
    await drawOnPage(page);

    const saved = page.waitForRequest(isItemSave(PAGE_ITEM_IDS.classmate));
    await dragFrame(page, PAGE_ITEM_IDS.classmate, -40, 20);
    expect(((await saved).postDataJSON() as { author: string }).author).toBe(EXTRA_STUDENT_IDS.noor);
    await expect.poll(() => app.platform.store().get('annotations', PAGE_ITEM_IDS.classmate)?.updated).not.toBe('2024-02-01T08:00:00.000Z');
    expect(app.platform.store().get('annotations', PAGE_ITEM_IDS.classmate)?.author).toBe(EXTRA_STUDENT_IDS.noor);
  });

  test('in drawing mode a move whose save fails stays where it was put, and the platform keeps the old place', async ({ page }) => {
    await signInStudent(page, app);
    await openItemsPage(page);
    await drawOnPage(page);
    const before = (await frame(page, PAGE_ITEM_IDS.circle).boundingBox())!;

    app.platform.faults.add({ server: 'api', path: '/api/v14/update/annotation', method: 'PUT', action: { kind: 'status', status: 500 }, times: 1 });
    const saved = page.waitForResponse((response) => isItemSave(PAGE_ITEM_IDS.circle)(response.request()));
    await dragFrame(page, PAGE_ITEM_IDS.circle, 50, 40);
    expect((await saved).status()).toBe(500);
    // The drawing session keeps an unsaved change on the page until a retry saves it.
    await page.waitForTimeout(500);
    const after = (await frame(page, PAGE_ITEM_IDS.circle).boundingBox())!;
    expect(after.x - before.x).toBeGreaterThan(30);
    expect(after.y - before.y).toBeGreaterThan(20);
    expect((app.platform.store().get('annotations', PAGE_ITEM_IDS.circle)?.data as { rect: { x: number } }).rect.x).toBe(330);
  });

  test('a poll that brings the old place while a move is being saved does not move the item back', async ({ page }) => {
    await signInStudent(page, app);
    await openItemsPage(page);
    await drawOnPage(page);
    const store = app.platform.store();
    const storedCircle = store.get('annotations', PAGE_ITEM_IDS.circle)!;
    const storedRectangle = store.get('annotations', PAGE_ITEM_IDS.rectangle)!;
    const before = (await frame(page, PAGE_ITEM_IDS.circle).boundingBox())!;
    const rectangleBefore = (await frame(page, PAGE_ITEM_IDS.rectangle).boundingBox())!;

    app.platform.faults.add({ server: 'api', path: '/api/v14/update/annotation', method: 'PUT', action: { kind: 'delay', ms: 4000 }, times: 1 });
    const saved = page.waitForResponse((response) => isItemSave(PAGE_ITEM_IDS.circle)(response.request()));
    await dragFrame(page, PAGE_ITEM_IDS.circle, 50, 40);
    const moved = (await frame(page, PAGE_ITEM_IDS.circle).boundingBox())!;
    expect(moved.x - before.x).toBeCloseTo(50, 0);

    // While the save waits: the circle as stored before the move (a late echo) and the highlighter
    // line moved by someone else.
    const later = '2024-02-02T08:00:00.000Z';
    const elsewhere = { ...storedRectangle, updated: later, data: { ...(storedRectangle.data as object), rect: { x: 56, y: 100, width: 240, height: 30 } } };
    await dispatch(page, { type: 'annotations/deltaAnnotations', payload: [{ ...storedCircle, updated: later }, elsewhere] });
    await expect.poll(async () => (await frame(page, PAGE_ITEM_IDS.rectangle).boundingBox())!.y).toBeLessThan(rectangleBefore.y - 20);
    expect((await frame(page, PAGE_ITEM_IDS.circle).boundingBox())!.x).toBeCloseTo(moved.x, 0);

    expect((await saved).status()).toBe(200);
    await page.waitForTimeout(300);
    expect((await frame(page, PAGE_ITEM_IDS.circle).boundingBox())!.x).toBeCloseTo(moved.x, 0);
  });

  test('"Show in page" on an item, in its page\'s strip or the notebook, selects it in drawing mode with the Select tool', async ({ page }) => {
    // Drawing is offered on a book whose reading state is in the current annotation format.
    const now = new Date().toISOString();
    app.platform.store().write(
      'appStates',
      {
        id: '65a00000000000000000e1ff',
        created: now,
        updated: now,
        deleted: false,
        tags: { webComponent: 'Reader', realm: 'ViewState', bookId: DEMO_BOOK_IDS.demoPdf },
        state: {},
        version: '3',
        date: now,
      },
      DEMO_STUDENT_ID,
    );
    await signInStudent(page, app);
    await openItemsPage(page);
    const palette = page.getByRole('toolbar', { name: 'Drawing tools' });
    const cell = page.locator('.qm-pdf-grid-cell').filter({ has: page.locator(`.qm-pdf-page[data-pagenumber="${PAGE_ITEMS_PAGE}"]`) });
    await cell.getByRole('button', { name: /^Notes and comments on this page/ }).click();
    const strip = page.locator(`[data-thread-page="${PAGE_ITEMS_PAGE}"]`);
    await strip.locator(`[data-thread-row="${PAGE_ITEM_IDS.rectangle}"]`).click();
    await strip.locator('[data-thread-expanded]').getByRole('button', { name: 'Show in page' }).click();

    await expect(palette).toBeVisible();
    await expect(palette.getByRole('button', { name: 'Select and move items' })).toHaveAttribute('aria-pressed', 'true');
    await expect.poll(() => onStore(page)).toEqual({ selected: PAGE_ITEM_IDS.rectangle, drawing: PAGE_ITEMS_PAGE });
    // Picked up in drawing mode: the frame takes the pointer and can be moved.
    expect(await frame(page, PAGE_ITEM_IDS.rectangle).evaluate((el) => getComputedStyle(el).pointerEvents)).toBe('auto');

    // The notebook's item row does the same; its button ends drawing mode first.
    await page.getByRole('button', { name: 'Notebook', exact: true }).click();
    await expect.poll(async () => (await onStore(page)).drawing).toBeUndefined();
    await page.getByRole('dialog', { name: 'Notebook' }).getByRole('button', { name: /^Image by You, page 2\./ }).click();
    await expect(palette).toBeVisible();
    await expect.poll(() => onStore(page)).toEqual({ selected: PAGE_ITEM_IDS.image, drawing: PAGE_ITEMS_PAGE });
  });
});
