import { expect, test, type CDPSession, type Page } from '@playwright/test';
import { createServer, type ViteDevServer } from 'vite';
import { penPageConfig } from '../pages/pen/vite.config.ts';

/**
 * The pen layer in Chromium with real pointer input sent through the browser's input domain:
 * mouse, pen and finger strokes reach the server as drawings, the pen's barrel button erases,
 * fingers scroll once a pen is used, and a palm put down as the pen lifts leaves nothing.
 */
let vite: ViteDevServer;
let base: string;

test.use({ hasTouch: true, viewport: { width: 800, height: 700 } });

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
  body: { type?: string; location?: { pageNumber?: number }; data?: { paths?: { points: unknown[] }[] } } | undefined;
}

async function open(page: Page, tool: 'Pen' | 'Eraser' = 'Pen') {
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  await page.goto(base);
  await page.waitForFunction(() => !!window.__pen);
  await page.evaluate((chosen) => window.__pen.session().setTool(chosen), tool);
  await page.locator('[data-pen-page="1"]').waitFor();
  const cdp = await page.context().newCDPSession(page);
  const box = (await page.locator('[data-pen-page="1"]').boundingBox())!;
  return { problems, cdp, box };
}

const saves = (page: Page) => page.evaluate(() => window.__pen.saves as Save[]);
const state = (page: Page) => page.evaluate(() => ({ unsaved: window.__pen.session().unsaved, canUndo: window.__pen.session().canUndo }));

type Xy = [number, number];

/** A pen stroke through the points, with the barrel button held when `barrel`. */
async function penStroke(cdp: CDPSession, points: Xy[], barrel = false) {
  const button = barrel ? 'right' : 'left';
  const buttons = barrel ? 2 : 1;
  const [first, ...rest] = points;
  await cdp.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: first![0], y: first![1], button, buttons, clickCount: 1, pointerType: 'pen' });
  for (const [x, y] of rest) await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button, buttons, pointerType: 'pen' });
  const last = points.at(-1)!;
  await cdp.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: last[0], y: last[1], button, buttons: 0, clickCount: 1, pointerType: 'pen' });
}

/** Fingers moving together: each step gives every finger's position. */
async function touch(cdp: CDPSession, steps: Xy[][]) {
  const points = (step: Xy[]) => step.map(([x, y], id) => ({ x, y, id }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(steps[0]!) });
  for (const step of steps.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(step) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

/** The scroll position once a fling has run down. */
async function settledScroll(page: Page): Promise<number> {
  let last = -1;
  for (;;) {
    const now = await page.evaluate(() => window.__pen.scrollTop());
    if (now === last) return now;
    last = now;
    await page.waitForTimeout(250);
  }
}

const line = (from: Xy, to: Xy, count = 12): Xy[] =>
  Array.from({ length: count + 1 }, (_, i) => [from[0] + ((to[0] - from[0]) * i) / count, from[1] + ((to[1] - from[1]) * i) / count]);

test('a mouse stroke shows at once and is saved as one drawing of the page a second later', async ({ page }) => {
  const { problems, box } = await open(page);
  await expect(page.locator('[data-pen-page="1"]')).toHaveCSS('cursor', 'crosshair');
  await page.mouse.move(box.x + 100, box.y + 100);
  await page.mouse.down();
  for (const [x, y] of line([100, 100], [300, 160])) await page.mouse.move(box.x + x, box.y + y);
  // The stroke in progress is on the live canvas.
  const inked = await page.locator('[data-pen-page="1"] canvas').evaluate((canvas: HTMLCanvasElement) => {
    const pixels = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
    return pixels.some((value, index) => index % 4 === 3 && value > 0);
  });
  expect(inked).toBe(true);
  await page.mouse.up();
  await expect.poll(() => state(page)).toEqual({ unsaved: 1, canUndo: true });
  await expect.poll(() => saves(page), { timeout: 5000 }).toHaveLength(1);
  const [created] = await saves(page);
  expect(created!.method).toBe('POST');
  expect(created!.body).toMatchObject({ type: 'Path', location: { pageNumber: 1 } });
  expect(created!.body!.data!.paths![0]!.points.length).toBeGreaterThan(2);
  await expect.poll(() => state(page)).toEqual({ unsaved: 0, canUndo: true });
  expect(problems).toEqual([]);
});

test('a pen draws, its barrel button erases, and fingers then scroll instead of drawing', async ({ page }) => {
  const { problems, cdp, box } = await open(page);
  const at = (x: number, y: number): Xy => [box.x + x, box.y + y];
  await penStroke(cdp, line(at(100, 200), at(400, 200)));
  await expect.poll(() => saves(page), { timeout: 5000 }).toHaveLength(1);

  // Right through the middle: two pieces stay, in the same drawing.
  await penStroke(cdp, line(at(250, 150), at(250, 250), 20), true);
  await expect.poll(async () => (await saves(page)).map((save) => save.method), { timeout: 5000 }).toEqual(['POST', 'PUT']);
  expect((await saves(page))[1]!.body!.data!.paths).toHaveLength(2);

  // Past the palm wait, a finger on the page scrolls it.
  await page.waitForTimeout(350);
  const before = await page.evaluate(() => window.__pen.scrollTop());
  await touch(cdp, line(at(300, 500), at(300, 300), 10).map((point) => [point]));
  await expect.poll(() => page.evaluate(() => window.__pen.scrollTop())).toBeGreaterThan(before + 100);
  await page.waitForTimeout(1200);
  expect(await saves(page)).toHaveLength(2);
  expect(problems).toEqual([]);
});

test('without a pen a finger draws, a second finger scrolls instead, and a touch as the pen lifts is ignored', async ({ page }) => {
  const { problems, cdp, box } = await open(page);
  const at = (x: number, y: number): Xy => [box.x + x, box.y + y];
  await touch(cdp, line(at(100, 300), at(300, 340)).map((point) => [point]));
  await expect.poll(() => saves(page), { timeout: 5000 }).toHaveLength(1);

  // Two fingers from the start: a scroll, not ink.
  const before = await page.evaluate(() => window.__pen.scrollTop());
  await touch(
    cdp,
    line(at(200, 500), at(200, 350), 10).map(([x, y]) => [
      [x, y],
      [x + 80, y],
    ]),
  );
  await expect.poll(() => page.evaluate(() => window.__pen.scrollTop())).toBeGreaterThan(before + 60);

  // A palm landing right as the pen lifts draws nothing and scrolls nothing. The fling ends
  // anywhere, even with the gap between the pages under the pointer, so the second page is
  // brought to the top first and both go on it.
  await settledScroll(page);
  await page.locator('[data-pen-page="2"]').evaluate((element) => element.scrollIntoView({ block: 'start' }));
  await settledScroll(page);
  const second = (await page.locator('[data-pen-page="2"]').boundingBox())!;
  const onSecond = (x: number, y: number): Xy => [second.x + x, second.y + y];
  await penStroke(cdp, line(onSecond(100, 60), onSecond(200, 60), 4));
  const scrolled = await page.evaluate(() => window.__pen.scrollTop());
  await touch(cdp, line(onSecond(350, 160), onSecond(350, 60), 6).map((point) => [point]));
  await page.waitForTimeout(1200);
  expect((await saves(page)).filter((save) => save.method === 'POST')).toHaveLength(2);
  expect(await page.evaluate(() => window.__pen.scrollTop())).toBe(scrolled);
  expect(problems).toEqual([]);
});
