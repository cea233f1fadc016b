// Page items of the platform over a PDF page inside the real program: every kind is drawn where
// it is stored, the clip loads through the program's loopback road, the note's link goes to the
// system browser, and the round buttons of a clip and a note open their dialogs. WebKit's canvas,
// media elements and link handling are the ones that count here.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { openReader, press, pressInView, setWindowWidth } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, PAGE_CLIP_IDS, PAGE_CLIPS_PAGE, PAGE_ITEM_IDS, PAGE_ITEMS_PAGE } = await importTypeScript('tests/platform/src/seed/demo-school.ts');

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  await platform.reset('page-items');
  home = installSignInStandIn(makeHome());
  shell = await startShell(home);
  await setWindowWidth(shell.driver, 1100, 760);
  await openReader(shell.driver, DEMO_CLOUD_IDS.english, DEMO_BOOK_IDS.demoPdf, PAGE_ITEMS_PAGE);
  await shell.driver.wait(
    () => shell.driver.executeScript((p, id) => !!document.querySelector(`[data-item-layer="${p}"] [data-annotation-id="${id}"]`), PAGE_ITEMS_PAGE, PAGE_ITEM_IDS.note),
    45_000,
    'the page items did not show',
  );
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const frameSelector = (id) => `[data-item-layer="${PAGE_ITEMS_PAGE}"] [data-annotation-id="${id}"]`;

/** Brings an item's frame into the middle of the window. */
const showFrame = (driver, id) =>
  driver.executeScript((selector) => document.querySelector(selector)?.scrollIntoView({ block: 'center' }), frameSelector(id));

test('every kind of item is drawn at its place on the page, the pen lines painted on their canvases', async () => {
  const { driver } = shell;
  const found = await driver.executeScript(
    (ids, layerSelector, pageNumber) => {
      const layer = document.querySelector(layerSelector);
      const page = document.querySelector(`[data-pagenumber="${pageNumber}"]`).getBoundingClientRect();
      const perPoint = page.width / 595;
      const painted = (id) => {
        const canvas = layer.querySelector(`[data-annotation-id="${id}"] canvas`);
        if (!canvas || !canvas.width) return 0;
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0;
        for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) count++;
        return count;
      };
      const box = (id) => layer.querySelector(`[data-annotation-id="${id}"]`)?.getBoundingClientRect();
      const rect = box(ids.rectangle);
      return {
        missing: Object.values(ids).filter((id) => !layer.querySelector(`[data-annotation-id="${id}"]`)),
        rectangle: rect && { dx: (rect.left - page.left) / perPoint, dy: (rect.top - page.top) / perPoint, w: rect.width / perPoint },
        painted: { path: painted(ids.path), dot: painted(ids.dot), classmate: painted(ids.classmate) },
        note: layer.querySelector(`[data-annotation-id="${ids.note}"]`)?.textContent ?? '',
        frames: layer.querySelectorAll(`[data-annotation-id="${ids.note}"] iframe, [data-annotation-id="${ids.note}"] script`).length,
        scriptRan: window.__noteScriptRan === true,
        textBox: layer.querySelector(`[data-annotation-id="${ids.textBox}"]`)?.textContent ?? '',
      };
    },
    PAGE_ITEM_IDS,
    `[data-item-layer="${PAGE_ITEMS_PAGE}"]`,
    PAGE_ITEMS_PAGE,
  );
  assert.deepEqual(found.missing, []);
  assert.ok(Math.abs(found.rectangle.dx - 56) < 1 && Math.abs(found.rectangle.dy - 186) < 1 && Math.abs(found.rectangle.w - 240) < 1, JSON.stringify(found.rectangle));
  // The canvas takes its size a moment after its frame holds still; the lines are drawn then.
  let painted = found.painted;
  for (let i = 0; i < 20 && Object.values(painted).some((n) => n === 0); i++) {
    await new Promise((r) => setTimeout(r, 250));
    painted = await driver.executeScript((ids, layerSelector) => {
      const layer = document.querySelector(layerSelector);
      const count = (id) => {
        const canvas = layer.querySelector(`[data-annotation-id="${id}"] canvas`);
        if (!canvas || !canvas.width) return 0;
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let n = 0;
        for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) n++;
        return n;
      };
      return { path: count(ids.path), dot: count(ids.dot), classmate: count(ids.classmate) };
    }, PAGE_ITEM_IDS, `[data-item-layer="${PAGE_ITEMS_PAGE}"]`);
  }
  assert.ok(Object.values(painted).every((n) => n > 0), `unpainted pen lines: ${JSON.stringify(painted)}`);
  assert.match(found.note, /Roots and water/);
  assert.equal(found.frames, 0, 'the note kept a script or a foreign frame');
  assert.equal(found.scriptRan, false);
  assert.match(found.textBox, /Photosynthesis needs light/);
});

test('the embedded sound loads through the loopback road into an audio element, with its length', async () => {
  const { driver } = shell;
  await showFrame(driver, PAGE_ITEM_IDS.audioBar);
  const media = await driver.wait(
    () =>
      driver.executeScript((selector) => {
        const element = document.querySelector(`${selector} audio, ${selector} video`);
        return element && element.readyState >= 1 ? { tag: element.tagName, src: element.currentSrc || element.src, duration: element.duration } : null;
      }, frameSelector(PAGE_ITEM_IDS.audioBar)),
    20_000,
    'the clip did not load',
  );
  // A video element would play the sound but show no controls in this web view.
  assert.equal(media.tag, 'AUDIO');
  assert.match(media.src, /^http:\/\/127\.0\.0\.1:\d+\//, media.src);
  assert.ok(media.duration > 1.5 && media.duration < 2.5, `duration ${media.duration}`);
});

test('the video clips play from the loopback road, the tall one at 9:16 once loaded, and the PNG picture shows', async () => {
  const { driver } = shell;
  const clipSelector = (id) => `[data-item-layer="${PAGE_CLIPS_PAGE}"] [data-annotation-id="${id}"]`;
  await driver.executeScript((page) => document.querySelector(`[data-pagenumber="${page}"]`)?.scrollIntoView({ block: 'start' }), PAGE_CLIPS_PAGE);
  const loaded = (id) =>
    driver.wait(
      () =>
        driver.executeScript((selector) => {
          const video = document.querySelector(`${selector} video`);
          if (!video || video.readyState < 1 || !video.videoWidth) return null;
          const box = video.getBoundingClientRect();
          return { src: video.currentSrc || video.src, size: [video.videoWidth, video.videoHeight], ratio: box.width / box.height };
        }, clipSelector(id)),
      30_000,
      `the clip ${id} did not load`,
    );
  const wide = await loaded(PAGE_CLIP_IDS.landscape);
  assert.match(wide.src, /^http:\/\/127\.0\.0\.1:\d+\//, wide.src);
  assert.deepEqual(wide.size, [320, 180]);
  assert.ok(Math.abs(wide.ratio - 16 / 9) < 0.05, `the wide clip shows at ${wide.ratio}`);
  // Stored in a wide frame; the player takes the clip's own shape once its size is known.
  let tall = await loaded(PAGE_CLIP_IDS.portrait);
  for (let i = 0; i < 20 && Math.abs(tall.ratio - 9 / 16) >= 0.05; i++) {
    await new Promise((r) => setTimeout(r, 250));
    tall = await loaded(PAGE_CLIP_IDS.portrait);
  }
  assert.deepEqual(tall.size, [180, 320]);
  assert.ok(Math.abs(tall.ratio - 9 / 16) < 0.05, `the tall clip shows at ${tall.ratio}`);

  // The web view plays only after a gesture: a real click on the player.
  const video = await driver.findElement(By.css(`${clipSelector(PAGE_CLIP_IDS.landscape)} video`));
  await driver.executeScript((element) => element.scrollIntoView({ block: 'center' }), video);
  await driver.actions().move({ origin: video }).click().perform();
  await driver.wait(
    () => driver.executeScript((element) => !element.paused && element.currentTime > 0, video),
    10_000,
    'the clip did not play',
  );

  // A picture is its frame's background: the address it names loads as a PNG in this web view.
  const picture = await driver.executeAsyncScript((selector, done) => {
    const frame = document.querySelector(`${selector} [role="img"]`);
    const src = frame && getComputedStyle(frame).backgroundImage.match(/url\("?(.*?)"?\)/)?.[1];
    if (!src) return done(null);
    const img = new Image();
    img.onload = () => done({ src, width: img.naturalWidth, name: frame.getAttribute('aria-label') });
    img.onerror = () => done({ src, width: 0 });
    img.src = src;
  }, clipSelector(PAGE_CLIP_IDS.png));
  assert.match(picture?.src ?? '', /clean-workstation\.png$/, JSON.stringify(picture));
  assert.ok(picture.width > 0, `the PNG did not load: ${JSON.stringify(picture)}`);
  assert.equal(picture.name, 'A clean workstation');
});

test("a note's link opens in the system browser", async () => {
  const { driver } = shell;
  await showFrame(driver, PAGE_ITEM_IDS.note);
  const before = home.openedUrls().length;
  await driver.findElement(By.css(`${frameSelector(PAGE_ITEM_IDS.note)} a[href="https://example.org/roots"]`)).click();
  await driver.wait(() => home.openedUrls().length > before, 10_000, 'the system browser was not asked to open the link');
  assert.ok(home.openedUrls().includes('https://example.org/roots'), JSON.stringify(home.openedUrls()));
});

test('the round buttons of a note and a clip open their dialogs', async () => {
  const { driver } = shell;
  await showFrame(driver, PAGE_ITEM_IDS.noteIcon);
  for (const { id, name, text } of [
    { id: PAGE_ITEM_IDS.noteIcon, name: /^Note$/, text: /Ask about roots in class\./ },
    { id: PAGE_ITEM_IDS.audioIcon, name: /^Play: The tone$/, text: null },
  ]) {
    const button = await driver.findElement(By.css(`${frameSelector(id)} button`));
    const label = (await button.getAttribute('aria-label')) || (await button.getText());
    assert.match(label.trim(), name);
    await button.click();
    const dialog = await driver.wait(
      () => driver.executeScript(() => document.querySelector('[role="dialog"]')?.textContent ?? null),
      5_000,
      `the dialog of ${label} did not open`,
    );
    if (text) assert.match(dialog, text);
    await driver.actions().sendKeys('\uE00C').perform();
    await driver.wait(() => driver.executeScript(() => !document.querySelector('[role="dialog"]')), 5_000, `the dialog of ${label} did not close`);
  }
});

/**
 * Reaches the program's store through the store provider at the top of the page's React tree:
 * sends a plain action when given one, and answers what is selected and where drawing mode is on.
 */
const onStore = (driver, action) =>
  driver.executeScript((action) => {
    const root = document.getElementById('root');
    const stack = [root[Object.keys(root).find((k) => k.startsWith('__reactContainer$'))]];
    while (stack.length) {
      const fiber = stack.pop();
      const store = fiber.memoizedProps?.store;
      if (typeof store?.getState === 'function') {
        if (action) store.dispatch(action);
        const { selectedAnnotation, currentlyDrawing } = store.getState().AnnotationsState;
        return { selected: selectedAnnotation?.id ?? null, drawing: currentlyDrawing?.pageNumber ?? null };
      }
      if (fiber.sibling) stack.push(fiber.sibling);
      if (fiber.child) stack.push(fiber.child);
    }
    throw new Error('no store on the page');
  }, action ?? null);

test('"Show in page" on an item in its page\'s strip selects it in drawing mode with the Select tool', async () => {
  const { driver } = shell;
  // As when the book's reading state is in the current annotation format: drawing is offered.
  await onStore(driver, { type: 'reader/updateReaderData', payload: { version: '3' } });
  await showFrame(driver, PAGE_ITEM_IDS.rectangle);
  const corner = await driver.executeScript(
    (p) => document.querySelector(`.qm-pdf-page[data-pagenumber="${p}"]`)?.closest('.qm-pdf-grid-cell')?.querySelector('button[aria-label^="Notes and comments on this page"]'),
    PAGE_ITEMS_PAGE,
  );
  await press(driver, corner);
  const row = await driver.wait(() => driver.executeScript((id) => document.querySelector(`[data-thread-row="${id}"]`), PAGE_ITEM_IDS.rectangle), 10_000, 'the strip did not open');
  await pressInView(driver, row);
  const show = await driver.wait(
    () => driver.executeScript(() => [...document.querySelectorAll('[data-thread-expanded] button')].find((b) => b.textContent.trim() === 'Show in page')),
    5_000,
    'the thread did not expand',
  );
  await press(driver, show);
  const state = async () => ({
    ...(await onStore(driver)),
    ...(await driver.executeScript((selector) => {
      const select = document.querySelector('[role="toolbar"][aria-label="Drawing tools"] button[aria-label="Select and move items"]');
      return { select: select?.getAttribute('aria-pressed') ?? null, frame: getComputedStyle(document.querySelector(selector)).pointerEvents };
    }, frameSelector(PAGE_ITEM_IDS.rectangle))),
  });
  const expected = { selected: PAGE_ITEM_IDS.rectangle, drawing: PAGE_ITEMS_PAGE, select: 'true', frame: 'auto' };
  let seen;
  await driver
    .wait(async () => JSON.stringify((seen = await state())) === JSON.stringify(expected), 10_000)
    .catch(() => assert.deepEqual(seen, expected));
});
