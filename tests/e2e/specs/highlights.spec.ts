import { expect, test, type Page, type Request } from '@playwright/test';
import {
  DEMO_BOOK_IDS,
  DEMO_CLOUD_IDS,
  DEMO_STUDENT_ID,
  SELECTION_BOOK_IDS,
  SELECTION_NOTE_ID,
} from '@quillmere/test-platform/seed';
import { signInStudent, signInTeacher, withReaderApp } from '../support/readerApp.ts';

/**
 * Highlights and the annotation card in a browser build against the local platform: what a new
 * highlight sends, where it is drawn at two zooms, which of two overlapping ones a click picks,
 * the note field's keys, Copy text, and a teacher's review of a student's note.
 */
const app = withReaderApp(5199);

const card = (page: Page) => page.locator('#annotation-popover');
const noteField = (page: Page) => card(page).getByRole('textbox', { name: 'Note' });
const textLayer = (page: Page, pageNumber: number) => page.locator(`[data-pagenumber="${pageNumber}"] .textLayer`);

async function openBook(page: Page, bookId: string, pageNumber: number, text: string) {
  await page.goto(`${app.origin}/read/${DEMO_CLOUD_IDS.english}/${bookId}?p=${pageNumber}`);
  await expect(textLayer(page, pageNumber)).toContainText(text, { timeout: 30_000 });
  await settled(page, pageNumber);
}

/** Waits until the page has stopped moving (the opening jump and the first drawing are done). */
async function settled(page: Page, pageNumber: number) {
  let last = '';
  await expect
    .poll(
      async () => {
        const box = JSON.stringify(await textLayer(page, pageNumber).boundingBox());
        const still = box === last;
        last = box;
        return still;
      },
      { intervals: [250], timeout: 10_000 },
    )
    .toBe(true);
}

type Rect = { left: number; top: number; width: number; height: number };

/** The box of a run of text in a page's text layer, in the window's coordinates. */
function textBox(page: Page, pageNumber: number, text: string, from = 0): Promise<Rect> {
  return page.evaluate(
    ({ pageNumber, text, from }) => {
      const layer = document.querySelector(`[data-pagenumber="${pageNumber}"] .textLayer`)!;
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.nodeValue!.indexOf(text, from);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + text.length);
        const r = range.getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      }
      throw new Error(`"${text}" is not on page ${pageNumber}`);
    },
    { pageNumber, text, from },
  );
}

/** Drags the mouse across a run of text, as a reader selects it. */
async function dragAcross(page: Page, pageNumber: number, text: string) {
  const box = await textBox(page, pageNumber, text);
  const y = box.top + box.height / 2;
  await page.mouse.move(box.left + 1, y);
  await page.mouse.down();
  await page.mouse.move(box.left + box.width - 1, y, { steps: 6 });
  await page.mouse.up();
  await expect(card(page)).toBeVisible();
  return box;
}

/** Drags from the start of one run of text to the end of another. */
async function dragBetween(page: Page, pageNumber: number, from: string, to: string) {
  const a = await textBox(page, pageNumber, from);
  const b = await textBox(page, pageNumber, to);
  await page.mouse.move(a.left + 1, a.top + a.height / 2);
  await page.mouse.down();
  await page.mouse.move(b.left + b.width - 1, b.top + b.height / 2, { steps: 8 });
  await page.mouse.up();
  await expect(card(page)).toBeVisible();
}

const isSave = (method: string) => (request: Request) => request.method() === method && /\/api\/v14\/(add|update|delete)\/annotation/.test(request.url());

/** Records the annotation saves the page sends. */
function recordSaves(page: Page) {
  const saves: { method: string; body: Record<string, unknown> | undefined; url: string }[] = [];
  page.on('request', (request) => {
    if (!/\/api\/v14\/(add|update|delete)\/annotation/.test(request.url())) return;
    saves.push({ method: request.method(), body: request.postDataJSON() ?? undefined, url: request.url() });
  });
  return saves;
}

/** The middle of a drawn highlight. */
async function centre(page: Page, id: string): Promise<[number, number]> {
  const box = (await page.locator(`.qm-pdf-highlight[data-annotation-id="${id}"]`).boundingBox())!;
  return [box.x + box.width / 2, box.y + box.height / 2];
}

/** A press on the page, below its text and above the bottom bar, away from the card. */
async function clickAway(page: Page) {
  const layer = (await textLayer(page, 3).boundingBox())!;
  const bottom = Math.min(layer.y + layer.height, page.viewportSize()!.height - 80);
  await page.mouse.click(layer.x + 20, bottom - 40);
}

test.describe('a student making highlights', () => {
  test.beforeEach(async ({ page }) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    await signInStudent(page, app);
    await openBook(page, DEMO_BOOK_IDS.demoPdf, 3, 'photosynthesis');
  });

  test('picking a colour posts the whole new highlight once; a note typed next is one update', async ({ page }) => {
    const saves = recordSaves(page);
    const word = await dragAcross(page, 3, 'photosynthesis');
    const post = page.waitForRequest(isSave('POST'));
    await card(page).getByRole('button', { name: 'Highlight green' }).click();
    const body = (await post).postDataJSON();

    const layerBox = await page.evaluate(() => document.querySelector<HTMLElement>('[data-pagenumber="3"] .textLayer')!.getBoundingClientRect());
    const viewScale = await page.evaluate(() => Number(getComputedStyle(document.documentElement).getPropertyValue('--scale-factor')) * 0.75);
    expect(body).toMatchObject({
      author: DEMO_STUDENT_ID,
      authorID: DEMO_STUDENT_ID,
      book: DEMO_BOOK_IDS.demoPdf,
      bookID: DEMO_BOOK_IDS.demoPdf,
      bookType: 'PDF',
      type: 'Text',
      version: '2',
      color: '#00D084',
      text: '',
      textFormat: 'PLAIN',
      selectedText: 'photosynthesis',
      tags: [],
      deleted: false,
      location: { pageNumber: 3 },
      visibleInClouds: [],
      visibleToCloudAdmins: [],
      visibleToUsers: [],
      data: { scaleWithPage: true },
    });
    expect(body.id).toMatch(/^[0-9a-f]{24}$/);
    expect(new Set([body.created, body.clientCreated, body.updated, body.clientUpdated]).size).toBe(1);
    expect(body.data.rects).toHaveLength(1);
    const [rect] = body.data.rects;
    expect(rect.x).toBe(rect.left);
    expect(rect.y).toBe(rect.top);
    // Measured from the text layer's corner, at zoom 1.
    expect(rect.left).toBeCloseTo((word.left - layerBox.left) / viewScale, 0);
    expect(rect.width).toBeCloseTo(word.width / viewScale, 0);

    // The card stays open on the new highlight; what is typed now goes in one update.
    await noteField(page).fill('Light becomes sugar');
    await card(page).getByRole('button', { name: 'Who can see this note: Private' }).click();
    await page.getByRole('menuitemradio', { name: /Cloud/ }).click();
    await expect(card(page)).toHaveAttribute('data-note-id', body.id);
    await clickAway(page);
    await expect(card(page)).toHaveCount(0);
    await expect.poll(() => saves.map((s) => s.method)).toEqual(['POST', 'PUT']);
    await page.waitForTimeout(1500);
    expect(saves.map((s) => s.method)).toEqual(['POST', 'PUT']);
    expect(saves[1].body).toMatchObject({ id: body.id, text: 'Light becomes sugar', visibleInClouds: [DEMO_CLOUD_IDS.english], color: '#00D084' });
  });

  test('a press away with nothing typed sends nothing and empties the selection', async ({ page }) => {
    const saves = recordSaves(page);
    await dragAcross(page, 3, 'photosynthesis');
    await clickAway(page);
    await expect(card(page)).toHaveCount(0);
    expect(await page.evaluate(() => window.getSelection()?.toString() ?? '')).toBe('');
    await page.waitForTimeout(500);
    expect(saves).toEqual([]);
  });

  test('a highlight made at zoom 1 or at zoom 2 lies over its words within a pixel, and both store the same rectangle', async ({ page }) => {
    const saves = recordSaves(page);
    const covers = async (id: string) => {
      const word = await textBox(page, 3, 'photosynthesis');
      const drawn = (await page.locator(`.qm-pdf-highlight[data-annotation-id="${id}"]`).boundingBox())!;
      const off = [drawn.x - word.left, drawn.y - word.top, drawn.width - word.width, drawn.height - word.height];
      expect(off.map((d) => Math.abs(d) <= 1), JSON.stringify({ drawn, word })).toEqual([true, true, true, true]);
    };
    const highlight = async (note: string) => {
      await dragAcross(page, 3, 'photosynthesis');
      await noteField(page).fill(note);
      await clickAway(page);
      await expect.poll(() => saves.length).toBe(note === 'at zoom 1' ? 1 : 3);
      return saves[saves.length - 1].body!;
    };

    const atOne = await highlight('at zoom 1');
    await covers(atOne.id as string);
    const viewScaleAtOne = await page.evaluate(() => Number(getComputedStyle(document.documentElement).getPropertyValue('--scale-factor')) * 0.75);

    await page.locator('.bottom-toolbar').getByRole('combobox', { name: 'Zoom' }).click();
    await page.getByRole('option', { name: '200%' }).click();
    await page.waitForTimeout(900);
    await settled(page, 3);
    const word = await textBox(page, 3, 'photosynthesis');
    await page.getByTestId('pdf-scroll').evaluate((el, { x, y }) => el.scrollBy(x, y), { x: word.left - 300, y: word.top - 300 });
    await settled(page, 3);
    // The first highlight is out of the way, so the second is made on bare text.
    await page.mouse.click(...(await centre(page, atOne.id as string)));
    await card(page).getByRole('button', { name: 'Delete' }).click();
    await card(page).getByRole('button', { name: 'Yes, delete this highlight' }).click();
    await expect(card(page)).toHaveCount(0);
    const atTwo = await highlight('at zoom 2');
    await covers(atTwo.id as string);

    // The same words store the same rectangle, up to the web view's rounding of a line to whole
    // pixels at each zoom (a pixel is 1 / scale units at zoom 1, half that at zoom 2).
    const [first, second] = [atOne, atTwo].map((body) => (body.data as { rects: Rect[] }).rects[0]);
    const rounding = 1 / viewScaleAtOne + 1 / (2 * viewScaleAtOne) + 0.01;
    for (const key of ['left', 'top', 'width', 'height'] as const) {
      expect(Math.abs(first[key] - second[key]), key).toBeLessThanOrEqual(rounding);
    }
  });

  test('a click where two highlights overlap picks the one later in the list', async ({ page }) => {
    const saves = recordSaves(page);
    await dragAcross(page, 3, 'light into sugar');
    await noteField(page).fill('first');
    await clickAway(page);
    await dragAcross(page, 3, 'sugar by photosynthesis');
    await noteField(page).fill('second');
    await clickAway(page);
    await expect.poll(() => saves.length).toBe(2);
    const [older, newer] = saves.map((s) => s.body!.id as string);
    // New highlights go to the front of the list, so the older one is later and wins.
    const sugar = await textBox(page, 3, 'sugar');
    await page.mouse.click(sugar.left + sugar.width / 2, sugar.top + sugar.height / 2);
    await expect(card(page)).toHaveAttribute('data-note-id', older);
    await expect(card(page)).toContainText('first');
    await clickAway(page);
    await expect(card(page)).toHaveCount(0);
    const by = await textBox(page, 3, 'by photo');
    await page.mouse.click(by.left + 4, by.top + by.height / 2);
    await expect(card(page)).toHaveAttribute('data-note-id', newer);
  });

  test('Enter while an input method composes keeps the card, Shift+Enter adds a line, Enter leaves and saves', async ({ page }) => {
    const saves = recordSaves(page);
    await dragAcross(page, 3, 'photosynthesis');
    await noteField(page).click();
    await noteField(page).pressSequentially('kan');
    await noteField(page).evaluate((field) => {
      field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 229, isComposing: true, bubbles: true, cancelable: true }));
    });
    await expect(card(page)).toBeVisible();
    await noteField(page).press('Shift+Enter');
    await noteField(page).pressSequentially('ji');
    await expect(noteField(page)).toHaveValue('kan\nji');
    await noteField(page).press('Enter');
    await expect(card(page)).toHaveCount(0);
    await expect.poll(() => saves.map((s) => s.body?.text)).toEqual(['kan\nji']);
  });

  test('Copy text puts the quote on the clipboard with its lines joined, and says so', async ({ page, context }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: app.origin });
    await dragBetween(page, 3, 'sugar', 'Water');
    await card(page).getByRole('button', { name: 'Copy text' }).click();
    await expect(card(page)).toHaveCount(0);
    await expect(page.getByText('Copied to Clipboard')).toBeVisible();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('sugar by photosynthesis. Water');
  });

  test('a selection grown with Shift and the arrow keys reaches the bookmark dialog whole', async ({ page }) => {
    const word = await textBox(page, 3, 'photosynthesis');
    await page.mouse.move(word.left + 1, word.top + word.height / 2);
    await page.mouse.down();
    const photo = await textBox(page, 3, 'photo');
    await page.mouse.move(photo.left + photo.width - 1, photo.top + photo.height / 2, { steps: 4 });
    await page.mouse.up();
    await expect(card(page)).toBeVisible();
    // The reader has published "photo" by now; the keys then come in one quick burst.
    await page.waitForTimeout(400);
    for (let i = 0; i < 9; i++) await page.keyboard.press('Shift+ArrowRight', { delay: 15 });
    await expect.poll(() => page.evaluate(() => window.getSelection()?.toString())).toBe('photosynthesis');
    await page.waitForTimeout(300);
    await card(page).getByRole('button', { name: 'Bookmark this page' }).click();
    await expect(page.getByRole('dialog', { name: /Bookmark page/ }).getByRole('textbox')).toHaveValue('photosynthesis');
  });
});

test.describe("a teacher reviewing a student's note", () => {
  test.beforeEach(async ({ page }) => {
    app.platform.reset('selection');
    await page.setViewportSize({ width: 1100, height: 800 });
    await signInTeacher(page, app);
    await openBook(page, SELECTION_BOOK_IDS.pdf, 1, 'second line');
    const note = page.locator(`.qm-pdf-highlight[data-annotation-id="${SELECTION_NOTE_ID}"]`);
    const box = (await note.boundingBox())!;
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await expect(card(page)).toHaveAttribute('data-note-id', SELECTION_NOTE_ID);
  });

  const reviewBody = (page: Page) =>
    page.waitForRequest((r) => r.method() === 'POST' && r.url().includes(`/annotations/${SELECTION_NOTE_ID}/review`)).then((r) => r.postDataJSON());

  test('sees it waiting, cannot edit it, and approves it again after the student changed it', async ({ page }) => {
    await expect(card(page)).toContainText('I think this line is the important one.');
    await expect(card(page)).toContainText('Waiting for your review');
    await expect(card(page).getByRole('button', { name: 'Edit' })).toHaveCount(0);

    // The student changes the note after the teacher opened it.
    const store = app.platform.store();
    store.write('annotations', { ...store.get('annotations', SELECTION_NOTE_ID)!, text: 'Changed my mind.', revision: 3 });
    const first = reviewBody(page);
    await card(page).getByRole('button', { name: 'Approve' }).click();
    expect(await first).toMatchObject({ decision: 'approve', expectedRevision: 2 });
    await expect(card(page)).toContainText('The student changed this note. Read it again, then decide.');
    await expect(card(page)).toContainText('Changed my mind.');

    const second = reviewBody(page);
    await card(page).getByRole('button', { name: 'Approve' }).click();
    expect(await second).toMatchObject({ decision: 'approve', expectedRevision: 3 });
    await expect(card(page).getByRole('button', { name: 'Approve' })).toHaveCount(0);
    await expect(card(page)).not.toContainText('Waiting for your review');
    expect(store.get('annotations', SELECTION_NOTE_ID)!.moderation).toEqual({ status: 'Approved' });
  });

  test('sends it back with feedback', async ({ page }) => {
    await card(page).getByRole('button', { name: 'Send feedback' }).click();
    const feedback = card(page).getByRole('textbox', { name: 'Feedback for the student (optional)' });
    await expect(feedback).toBeFocused();
    await feedback.fill('  Say why.  ');
    const body = reviewBody(page);
    await card(page).getByRole('button', { name: 'Send feedback' }).click();
    expect(await body).toEqual({ decision: 'reject', note: 'Say why.', expectedRevision: 2 });
    await expect(card(page)).toContainText('Sent back by teacher');
    await expect(card(page)).toContainText('Say why.');
  });

  test("removes the student's note after asking", async ({ page }) => {
    await card(page).getByRole('button', { name: "Remove student's note" }).click();
    await expect(card(page)).toContainText("Remove student's note?");
    const deleted = page.waitForResponse((r) => r.request().method() === 'DELETE' && r.url().includes(SELECTION_NOTE_ID));
    await card(page).getByRole('button', { name: "Yes, remove this student's note" }).click();
    expect((await deleted).status()).toBe(200);
    await expect(card(page)).toHaveCount(0);
    await expect(page.locator(`.qm-pdf-highlight[data-annotation-id="${SELECTION_NOTE_ID}"]`)).toHaveCount(0);
  });
});
