// Drawing on a PDF page inside the real program: Draw in the top toolbar, pen strokes from the
// mouse (WebKit's pointer events, capture and canvas), "Saved", the eraser, undo and redo, Done,
// the drawing shown again when the book is opened anew, and an area highlight. The shell under Xvfb has a mouse
// only; pen and touch routing is tested in Chromium.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { openReader, setWindowWidth } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, DEMO_STUDENT_ID } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const PAGE = 1;

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  // The reading state of the current version must be there when the program loads the app states.
  await platform.reset('drawing');
  home = installSignInStandIn(makeHome());
  shell = await startShell(home);
  await setWindowWidth(shell.driver, 1100, 800);
  await openBook(shell.driver);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

async function openBook(driver) {
  await openReader(driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, PAGE);
  await driver.wait(
    () => driver.executeScript((p) => (document.querySelector(`[data-pagenumber="${p}"] .textLayer`)?.textContent ?? '').length > 0, PAGE),
    45_000,
    'the page did not show its text',
  );
}

const paths = async () =>
  ((await platform.records('annotations')) ?? []).filter((item) => item.type === 'Path' && item.author === DEMO_STUDENT_ID && !item.deleted);

const button = (driver, label) => driver.findElement(By.css(`button[aria-label="${label}"]`));
const saveLine = (driver) => driver.executeScript(() => document.querySelector('[data-save-line]')?.textContent ?? null);

/** A mouse drag through points given as fractions of the page's box; `midway` runs before the button is let go. */
async function drag(driver, points, midway) {
  const box = await driver.executeScript((p) => {
    const r = document.querySelector(`[data-pagenumber="${p}"]`).getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  }, PAGE);
  const at = ([fx, fy]) => ({ x: Math.round(box.x + fx * box.width), y: Math.round(box.y + fy * box.height), origin: 'viewport' });
  const [first, ...rest] = points;
  // Ten moves between points, as a hand makes them: WebKit's driver sends one move per step.
  let actions = driver.actions().move(at(first)).press();
  let from = first;
  for (const point of rest) {
    for (let step = 1; step <= 10; step++) actions = actions.move({ ...at([from[0] + ((point[0] - from[0]) * step) / 10, from[1] + ((point[1] - from[1]) * step) / 10]), duration: 15 });
    from = point;
  }
  if (midway) {
    await actions.perform();
    await midway();
    actions = driver.actions();
  }
  await actions.release().perform();
}

async function waitFor(check, why, timeout = 10_000) {
  let last;
  await shell.driver.wait(async () => (last = await check()) === true, timeout).catch(() => assert.fail(`${why} (last: ${JSON.stringify(last)})`));
}

test('Draw, a mouse stroke painted and saved, the eraser, undo and redo, Done, and the drawing there after opening the book again', async () => {
  const { driver } = shell;
  await driver.wait(async () => (await driver.findElements(By.css('button[aria-label="Draw"]'))).length === 1, 20_000, 'Draw is not offered');
  await button(driver, 'Draw').click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length === 1, 5_000, 'the palette did not open');
  await button(driver, 'Pen (P)').click();
  await driver.wait(async () => (await driver.findElements(By.css(`[data-pen-page="${PAGE}"]`))).length === 1, 5_000, 'no pen layer');

  // The stroke in progress is painted on the live canvas in WebKit.
  let inked = 0;
  const liveInk = () =>
    driver.executeScript((p) => {
      const canvas = document.querySelector(`[data-pen-page="${p}"] canvas`);
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) count++;
      return count;
    }, PAGE);
  await drag(
    driver,
    [
      [0.2, 0.3],
      [0.5, 0.32],
      [0.8, 0.3],
    ],
    async () => {
      // The first paint can take a few seconds on a busy machine.
      await driver.wait(async () => (inked = await liveInk()) > 50, 5_000).catch(() => {});
    },
  );
  assert.ok(inked > 50, `the live stroke painted ${inked} pixels`);
  await waitFor(async () => (await saveLine(driver)) === 'Saved' && (await paths()).length === 1, 'the stroke was not saved');
  const [drawn] = await paths();
  assert.equal(drawn.location.pageNumber, PAGE);
  assert.equal(drawn.data.paths.length, 1);

  await button(driver, 'Eraser for pen ink (E)').click();
  await drag(driver, [
    [0.5, 0.2],
    [0.5, 0.4],
  ]);
  await waitFor(async () => (await paths())[0]?.data.paths.length === 2, 'the eraser did not cut the stroke in two');
  await button(driver, 'Undo (Ctrl+Z)').click();
  await waitFor(async () => (await paths())[0]?.data.paths.length === 1, 'undo did not bring the whole stroke back');
  await button(driver, 'Redo (Ctrl+Shift+Z)').click();
  await waitFor(async () => (await paths())[0]?.data.paths.length === 2, 'redo did not cut it again');
  await waitFor(async () => (await saveLine(driver)) === 'Saved', 'the palette does not say Saved');
  assert.equal((await paths()).length, 1, 'a second drawing was made');

  await button(driver, 'Done drawing (Esc)').click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette], [data-pen-page]'))).length === 0, 5_000, 'drawing mode did not end');

  // Open the book anew from the home page: the drawing comes from the platform.
  await driver.executeScript(() => {
    window.history.pushState({}, '', '/');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  await openBook(driver);
  await driver.wait(
    () => driver.executeScript((p, id) => !!document.querySelector(`[data-item-layer="${p}"] [data-annotation-id="${id}"] canvas`), PAGE, drawn.id),
    20_000,
    'the drawing was not shown after opening the book again',
  );
});

test('an area highlight dragged in WebKit is kept under the text, and undo takes it away', async () => {
  const { driver } = shell;
  const areas = async () => ((await platform.records('annotations')) ?? []).filter((item) => item.type === 'Rectangle' && item.author === DEMO_STUDENT_ID && !item.deleted);
  await button(driver, 'Draw').click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length === 1, 5_000, 'the palette did not open');
  await button(driver, 'Area highlight (A)').click();
  await driver.wait(async () => (await driver.findElements(By.css(`[data-area-page="${PAGE}"]`))).length === 1, 5_000, 'no area layer');
  await drag(driver, [[0.2, 0.5], [0.6, 0.6]], async () => {
    await driver.wait(async () => (await driver.findElements(By.css('[data-area-preview]'))).length === 1, 2_000, 'no preview while dragging');
  });
  await waitFor(async () => (await areas()).length === 1 && (await saveLine(driver)) === 'Saved', 'the highlight was not saved');
  const [area] = await areas();
  assert.equal(area.data.belowContent, true);
  assert.ok(area.data.rect.width > 100 && area.data.rect.height > 30, JSON.stringify(area.data.rect));
  await driver.wait(
    () => driver.executeScript((p, id) => !!document.querySelector(`[data-item-layer="${p}"] [data-annotation-id="${id}"]`), PAGE, area.id),
    5_000,
    'the highlight is not on the page',
  );
  await button(driver, 'Undo (Ctrl+Z)').click();
  await waitFor(async () => (await areas()).length === 0, 'undo did not delete the highlight');
  await button(driver, 'Done drawing (Esc)').click();
});


test('the Lasso in WebKit picks two drawings, and Group makes them one', async () => {
  const { driver } = shell;
  await button(driver, 'Draw').click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length === 1, 5_000, 'the palette did not open');
  // The first test left one drawing across the page at a third of its height; a red one goes below it.
  const [kept] = await paths();
  await button(driver, 'Pen (P)').click();
  await button(driver, 'Red pen').click();
  await drag(driver, [[0.3, 0.45], [0.6, 0.46]]);
  await waitFor(async () => (await paths()).length === 2 && (await saveLine(driver)) === 'Saved', 'the red stroke was not saved');

  await button(driver, 'Select several (L)').click();
  await driver.wait(async () => (await driver.findElements(By.css(`[data-lasso-page="${PAGE}"]`))).length === 1, 5_000, 'no lasso layer');
  await drag(driver, [[0.1, 0.22], [0.9, 0.5]], async () => {
    await driver.wait(async () => (await driver.findElements(By.css('[data-lasso-preview]'))).length === 1, 2_000, 'no box while dragging');
  });
  const bar = await driver.wait(async () => (await driver.findElements(By.css('[role="toolbar"][aria-label="2 items selected"]')))[0], 5_000, 'no bar for the two drawings');
  assert.equal((await driver.findElements(By.css('[data-multi-outline]'))).length, 2);
  await bar.findElement(By.xpath('.//button[normalize-space()="Group"]')).click();
  await waitFor(async () => {
    const now = await paths();
    return now.length === 1 && now[0].id === kept.id && now[0].data.paths.length === kept.data.paths.length + 1 && (await saveLine(driver)) === 'Saved';
  }, 'the two drawings were not made one');
  await driver.wait(async () => (await driver.findElements(By.css('[role="toolbar"][aria-label="Drawing options"]'))).length === 1, 5_000, 'the drawing made is not selected');
  await button(driver, 'Done drawing (Esc)').click();
});

test('a text box typed in WebKit is saved, Tab starts the next below it, and Escape closes it', async () => {
  const { driver } = shell;
  const boxes = async () =>
    ((await platform.records('annotations')) ?? [])
      .filter((item) => item.type === 'OverlayText' && item.author === DEMO_STUDENT_ID && !item.deleted)
      .sort((a, b) => a.data.rect.y - b.data.rect.y);
  const plain = (html) => html.replace(/<[^>]+>/g, '').trim();
  await button(driver, 'Draw').click();
  await driver.wait(async () => (await driver.findElements(By.css('[data-drawing-palette]'))).length === 1, 5_000, 'the palette did not open');
  await button(driver, 'Text box (T)').click();
  await driver.wait(async () => (await driver.findElements(By.css(`[data-text-page="${PAGE}"]`))).length === 1, 5_000, 'no text layer');
  await drag(driver, [[0.2, 0.7]]);
  const typing = () => driver.executeScript(() => !!document.activeElement?.closest('[data-text-box-open]'));
  await waitFor(typing, 'the new box did not take the caret', 5_000);
  await driver.actions().sendKeys('Hello from WebKit').perform();
  await waitFor(async () => (await boxes()).map((box) => plain(box.data.text)).join('|') === 'Hello from WebKit', 'the typed box was not saved');
  await driver.actions().sendKeys(Key.TAB).perform();
  await waitFor(typing, 'Tab did not open the next box', 5_000);
  await driver.actions().sendKeys('Second line').perform();
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitFor(async () => (await driver.findElements(By.css('[data-text-box-open]'))).length === 0, 'Escape did not close the box', 5_000);
  await waitFor(async () => (await boxes()).map((box) => plain(box.data.text)).join('|') === 'Hello from WebKit|Second line' && (await saveLine(driver)) === 'Saved', 'the second box was not saved');
  const [first, second] = await boxes();
  assert.ok(second.data.rect.y >= first.data.rect.y + first.data.rect.height, JSON.stringify([first.data.rect, second.data.rect]));
  // The boxes are shown on the page by their viewer once closed.
  await driver.wait(
    () => driver.executeScript((p, id) => !!document.querySelector(`[data-item-layer="${p}"] [data-annotation-id="${id}"] [data-text-box-content]`), PAGE, second.id),
    5_000,
    'the closed box is not shown on the page',
  );
  await button(driver, 'Done drawing (Esc)').click();
});
