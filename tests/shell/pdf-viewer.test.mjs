// The PDF viewer inside the real program, reached the way a reader reaches it: signed in, a
// reader address opens a book. The demo book's first page links to its third page and its second
// page links to a web address; the 400-page book has "PAGE-n" on page n.
//
// The system browser records every address it is given and hands everything but the demo link's
// host to the sign-in stand-in.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { centreCell, textLayerOf } from './support/pdf-grid.mjs';
import { openReader, waitForHome } from './support/reader.mjs';

const READING_CLUB = '65a0000000000000000000c3';
const SCIENCE = '65a0000000000000000000c2';
const DEMO_PDF = '65a0000000000000000000d1';
const NUMBERED_PDF = '65a0000000000000000000d2';
const EXTERNAL_LINK = 'https://example.org/quillmere-demo';

let platform;
let home;
let shell;

const openedUrls = () => home.openedUrls();

before(async () => {
  platform = await startFixedPlatform();
  // Every address is recorded; sign-in addresses go on to the stand-in, the demo link's stop there.
  home = installSignInStandIn(makeHome(), { keep: 'https://example.org/*' });
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const address = (driver) => driver.executeScript('return location.href');
const placeInAddress = (driver) => driver.executeScript(() => new URLSearchParams(location.search).get('p'));

async function backHome(driver) {
  await driver.navigate().back();
  await waitForHome(driver);
}

/** The first link of a page's link layer, once the layer has drawn it with a size. */
async function linkOn(driver, position) {
  const css = `.qm-pdf-grid-cell[data-position="${position}"] .annotationLayer a`;
  await driver.wait(
    () =>
      driver.executeScript((selector) => {
        const link = document.querySelector(selector);
        if (!link) return false;
        const box = link.getBoundingClientRect();
        return box.width > 0 && box.height > 0;
      }, css),
    30_000,
    `no link drawn on page ${position}`,
  );
  return driver.findElement(By.css(css));
}

test('the internal link on the first page of the demo book lands on its third page', async () => {
  const { driver } = shell;
  await openReader(driver, READING_CLUB, DEMO_PDF, 1);
  await driver.wait(async () => (await centreCell(driver)) === 1, 30_000, 'the book did not open on page 1');
  const link = await linkOn(driver, 1);
  await link.click();
  await driver.wait(async () => (await centreCell(driver)) === 3, 10_000, 'the link did not move to page 3');
  await driver.wait(async () => (await placeInAddress(driver)) === '3', 5_000, 'the place in the address is not 3');
  // The page is there at once; its text layer follows once the page is drawn.
  await driver.wait(async () => /photosynthesis/.test((await textLayerOf(driver, 3)) ?? ''), 15_000, 'page 3 has no "photosynthesis" in its text');
  await backHome(driver);
});

test('an external link goes to the system browser and the reader stays put', async () => {
  const { driver } = shell;
  await openReader(driver, READING_CLUB, DEMO_PDF, 2);
  await driver.wait(async () => (await centreCell(driver)) === 2, 30_000, 'the book did not open on page 2');
  const before = await address(driver);
  const seenBefore = openedUrls().length;
  const link = await linkOn(driver, 2);
  await link.click();
  await driver.wait(() => openedUrls().length > seenBefore, 10_000, 'the system browser was not asked to open anything');
  assert.deepEqual(openedUrls().slice(seenBefore), [EXTERNAL_LINK]);
  // The reader's own page did not follow the link.
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await address(driver), before);
  assert.equal(await centreCell(driver), 2);
  await backHome(driver);
});

/** The box of the "PAGE-300" run of text on page 300, in viewport pixels. */
const markerBox = (driver) =>
  driver.executeScript(() => {
    const spans = document.querySelectorAll('.qm-pdf-grid-cell[data-position="300"] .textLayer span');
    const span = [...spans].find((s) => s.textContent.includes('PAGE-300'));
    if (!span) return null;
    const { x, y, width, height } = span.getBoundingClientRect();
    return { x, y, width, height };
  });

test('Ctrl with the wheel over a page zooms and keeps the point under the pointer still', async () => {
  const { driver } = shell;
  await openReader(driver, SCIENCE, NUMBERED_PDF, 300);
  await driver.wait(async () => (await textLayerOf(driver, 300))?.includes('PAGE-300'), 45_000);
  await driver.wait(async () => (await centreCell(driver)) === 300, 10_000);
  // Let the opening settle before taking the measure.
  await new Promise((r) => setTimeout(r, 800));
  const box = await markerBox(driver);
  assert.ok(box && box.width > 0, 'the marker has a box');
  const point = { x: Math.round(box.x + box.width * 0.25), y: Math.round(box.y + box.height * 0.5) };
  const fraction = { x: (point.x - box.x) / box.width, y: (point.y - box.y) / box.height };

  // WebKitWebDriver delivers wheel actions but without the held Control key (the events arrive
  // with ctrlKey false), so the wheel turn is dispatched in the page at the same point.
  const prevented = await driver.executeScript(
    (x, y) => {
      const target = document.elementFromPoint(x, y);
      const wheel = new WheelEvent('wheel', {
        bubbles: true,
        cancelable: true,
        composed: true,
        view: window,
        clientX: x,
        clientY: y,
        screenX: x,
        screenY: y,
        ctrlKey: true,
        deltaY: -200,
        deltaMode: WheelEvent.DOM_DELTA_PIXEL,
      });
      target.dispatchEvent(wheel);
      return wheel.defaultPrevented;
    },
    point.x,
    point.y,
  );
  // The web view's own page zoom must not take the gesture as well.
  assert.equal(prevented, true, 'the Ctrl+wheel was left to the web view');

  // The zoom settles after 300 ms and the pages redraw 400 ms after that.
  let after;
  await driver.wait(
    async () => {
      after = await markerBox(driver);
      return after !== null && after.width > box.width * 1.3;
    },
    10_000,
    'the page did not zoom',
  );
  await new Promise((r) => setTimeout(r, 1200));
  after = await markerBox(driver);
  // -200 × 2.5 / 1000 = +0.5 zoom: from 1 to 1.5.
  assert.ok(Math.abs(after.width / box.width - 1.5) < 0.05, `zoomed by ${after.width / box.width}, not 1.5`);
  const moved = { x: after.x + fraction.x * after.width, y: after.y + fraction.y * after.height };
  assert.ok(Math.abs(moved.x - point.x) <= 2, `the point moved ${moved.x - point.x} px across`);
  assert.ok(Math.abs(moved.y - point.y) <= 2, `the point moved ${moved.y - point.y} px down`);
  await backHome(driver);
});
