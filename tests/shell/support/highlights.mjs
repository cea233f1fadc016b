// Making and opening highlights in the program's page: the box of a run of a page's text, a
// selection made with the mouse or with a pen's long press, and the annotation card that opens on
// them.

import { By } from 'selenium-webdriver';
import input from 'selenium-webdriver/lib/input.js';

export const CARD = '#annotation-popover';

/** Waits until the annotation card is open (or, with `shown` false, closed). */
export async function cardShown(driver, shown = true, what = 'the card') {
  await driver.wait(
    async () => (await driver.findElements(By.css(CARD))).length === (shown ? 1 : 0),
    10_000,
    `${what} ${shown ? 'did not open' : 'did not close'}`,
  );
}

/** The box of the first run of `text` in a page's text layer, in the window's pixels. */
export const textBox = (driver, page, text) =>
  driver.executeScript(
    (p, t) => {
      const layer = document.querySelector(`[data-pagenumber="${p}"] .textLayer`);
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.nodeValue.indexOf(t);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + t.length);
        const { left, top, width, height } = range.getBoundingClientRect();
        return { left, top, width, height };
      }
      return null;
    },
    page,
    text,
  );

/** Waits until a page's text layer has stopped moving (a scroll, a zoom or a resize settling). */
export async function pageAtRest(driver, page) {
  let last = '';
  await driver.wait(async () => {
    const box = await driver.executeScript((p) => JSON.stringify(document.querySelector(`[data-pagenumber="${p}"] .textLayer`)?.getBoundingClientRect()), page);
    const still = box === last;
    last = box;
    if (!still) await new Promise((r) => setTimeout(r, 250));
    return still;
  }, 10_000, `page ${page} kept moving`);
}

/** Scrolls the reader so that the first run of `text` on a page is in the middle of the window. */
export async function scrollToText(driver, page, text) {
  // A resize is settled by the reader a moment later, which can move the page again or lay its
  // text out afresh.
  for (let tries = 0; tries < 10; tries += 1) {
    await pageAtRest(driver, page);
    const box = await textBox(driver, page, text);
    const [width, height] = await driver.executeScript('return [innerWidth, innerHeight]');
    const laidOut = box && box.width > 0;
    if (laidOut && box.left >= 0 && box.top >= 0 && box.left + box.width <= width && box.top + box.height <= height) return;
    if (laidOut) {
      await driver.executeScript(
        (p, t) => {
          const layer = document.querySelector(`[data-pagenumber="${p}"] .textLayer`);
          const span = [...layer.querySelectorAll('span')].find((s) => s.childElementCount === 0 && s.textContent.includes(t));
          span?.scrollIntoView({ block: 'center', inline: 'nearest' });
        },
        page,
        text,
      );
    }
    await new Promise((r) => setTimeout(r, 300));
  }
  throw new Error(`"${text}" on page ${page} could not be brought into the window`);
}

/** Drags the mouse across `text` on a page and waits for the card on the selection. */
export async function mouseSelect(driver, page, text) {
  const box = await textBox(driver, page, text);
  const y = Math.round(box.top + box.height / 2);
  await driver
    .actions()
    .move({ x: Math.round(box.left + 1), y })
    .press()
    .move({ x: Math.round(box.left + box.width - 1), y, duration: 200 })
    .release()
    .perform();
  await cardShown(driver, true, `the card for "${text}"`);
}

/** The pen the tests hold: WebKitWebDriver hands its presses to the page as trusted "pen" events. */
export const pen = () => new input.Pointer('pen', input.Pointer.Type.PEN);

/** Presses the pen on the middle of `text` long enough to select the word there. */
export async function penLongPress(driver, page, text) {
  const word = await textBox(driver, page, text);
  const at = { x: Math.round(word.left + word.width / 2), y: Math.round(word.top + word.height / 2) };
  const stylus = pen();
  await driver
    .actions({ async: true })
    .insert(stylus, stylus.move({ ...at, duration: 0 }), stylus.press(), { type: 'pause', duration: 800 }, stylus.release())
    .perform();
}

/** The handles of the reader's own selection that are shown, and the width of its painted canvas. */
export const customSelection = (driver) =>
  driver.executeScript(() => {
    const markers = [...document.querySelectorAll('.qm-selection-marker')].filter((m) => m.style.display !== 'none');
    const canvas = document.querySelector('canvas.qm-custom-selection');
    return { markers: markers.map((m) => m.dataset.marker), canvas: canvas ? canvas.width : 0, native: window.getSelection().toString() };
  });

/** The box of the drawn highlight of an annotation, or null while it is not drawn. */
export const drawnHighlight = (driver, id) =>
  driver.executeScript((annotation) => {
    const drawn = document.querySelector(`.qm-pdf-highlight[data-annotation-id="${annotation}"]`);
    if (!drawn) return null;
    const { x, y, width, height } = drawn.getBoundingClientRect();
    return { x, y, width, height };
  }, id);

/** Clicks the middle of a box. */
export const clickBox = (driver, box) =>
  driver
    .actions()
    .move({ x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) })
    .click()
    .perform();

/** The box of the first run of `text` in the EPUB's shown section frame, in the window's pixels. */
export const epubTextBox = (driver, text) =>
  driver.executeScript((t) => {
    const frame = document.querySelector('.epub-container iframe');
    const doc = frame?.contentDocument;
    if (!doc?.body) return null;
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const at = node.nodeValue.indexOf(t);
      if (at < 0) continue;
      const range = doc.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + t.length);
      const word = range.getBoundingClientRect();
      const origin = frame.getBoundingClientRect();
      return { left: origin.left + word.left, top: origin.top + word.top, width: word.width, height: word.height };
    }
    return null;
  }, text);

/** Drags the mouse across `text` in the EPUB's shown section and waits for the card on the selection. */
export async function epubMouseSelect(driver, text) {
  const box = await epubTextBox(driver, text);
  const y = Math.round(box.top + box.height / 2);
  await driver
    .actions()
    .move({ x: Math.round(box.left + 1), y })
    .press()
    .move({ x: Math.round(box.left + box.width - 1), y, duration: 200 })
    .release()
    .perform();
  await cardShown(driver, true, `the card for "${text}"`);
}
