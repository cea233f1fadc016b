// Reaching the reader in the program's page (the signed-in home page, then a reader address) and
// pressing what a reader sees in it.

import assert from 'node:assert/strict';

/** Waits for the home page with the demo student's five clouds; the page's text in the error. */
export async function waitForHome(driver, timeout = 20_000) {
  const cards = () => driver.executeScript(() => document.querySelectorAll('[data-testid="cloud-card"]').length);
  await driver.wait(async () => (await cards()) === 5, timeout).catch(async (error) => {
    const shown = await driver.executeScript('return document.body.innerText').catch(() => '?');
    throw new Error(`${error.message}; the page showed ${JSON.stringify(shown)}`);
  });
}

/** Sizes the window so that the page is `width` by `height` pixels (the window has no frame under Xvfb). */
export async function setWindowWidth(driver, width, height = 800) {
  await driver.manage().window().setRect({ width, height });
  await driver.wait(
    async () => JSON.stringify(await driver.executeScript('return [innerWidth, innerHeight]')) === JSON.stringify([width, height]),
    5_000,
    `the window is not ${width}×${height} px`,
  );
}

/** Opens a reader address from the home page the way the app's router follows a link. */
export async function openReader(driver, cloud, book, place) {
  await waitForHome(driver, 45_000);
  await driver.executeScript((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/read/${cloud}/${book}?p=${place}`);
}

/** Which of the two bars are out, "top", "bottom", both or neither; a bar still sliding counts as neither. */
export const barsShown = (driver) =>
  driver.executeScript(() =>
    ['top', 'bottom'].filter((edge) => {
      const bar = document.querySelector(`.${edge}-toolbar[data-state="open"]`);
      if (!bar) return false;
      const box = bar.getBoundingClientRect();
      return edge === 'top' ? box.top >= -0.5 : box.bottom <= window.innerHeight + 0.5;
    }),
  );

export async function waitForBars(driver, expected, why) {
  let shown;
  await driver
    .wait(async () => JSON.stringify((shown = await barsShown(driver))) === JSON.stringify(expected), 5_000)
    .catch(() => assert.fail(`${why}: the bars shown are ${JSON.stringify(shown)}, not ${JSON.stringify(expected)}`));
  // A bar that goes slides out for 250 ms before it leaves the page. Counted in the page: an
  // element handle of a bar that leaves while WebDriver makes it would be stale.
  if (expected.length < 2) {
    await driver.wait(
      async () => (await driver.executeScript(() => document.querySelectorAll('.top-toolbar, .bottom-toolbar').length)) === expected.length,
      2_000,
      `${why}: a hidden bar stayed on the page`,
    );
  }
}

export const clickAt = (driver, { x, y }) => driver.actions().move({ x, y, origin: 'viewport' }).click().perform();

// Where and when the last tap landed: the next one goes elsewhere and after the double-click
// time, since two clicks in quick succession can be taken for a double click, which selects a
// word, and a click that makes a selection leaves the toolbars as they are. The desktop's
// double-click time is 400 ms unless set otherwise; WebDriver's own clicks may not weigh the
// distance between them.
let lastTap;
let lastTapAt = 0;
const DOUBLE_CLICK_MS = 400;

/** Clicks a spot of the page at `position` that holds no link or control, as a reader taps it. */
export async function tapPage(driver, position) {
  const spot = await driver.executeScript(
    (p, last) => {
      const cell = document.querySelector(`.qm-pdf-grid-cell[data-position="${p}"]`);
      const box = cell.getBoundingClientRect();
      for (const [fx, fy] of [[0.5, 0.8], [0.2, 0.9], [0.8, 0.6], [0.5, 0.5]]) {
        const x = Math.round(box.left + box.width * fx);
        const y = Math.round(box.top + box.height * fy);
        if (last && Math.hypot(x - last.x, y - last.y) < 20) continue;
        const hit = document.elementFromPoint(x, y);
        if (hit && cell.contains(hit) && !hit.closest('a, button, [role="button"], input')) return { x, y };
      }
      return null;
    },
    position,
    lastTap ?? null,
  );
  assert.ok(spot, `no plain spot on page ${position}`);
  const wait = lastTapAt + DOUBLE_CLICK_MS + 100 - Date.now();
  if (wait > 0) await new Promise((r) => setTimeout(r, wait));
  lastTap = spot;
  await clickAt(driver, spot);
  lastTapAt = Date.now();
}

/**
 * Presses an element with the pointer at its centre, as a reader does: once it is wholly on screen
 * (bars slide in), has stopped moving (shelves fill in as their lists arrive) and is what the
 * pointer would hit there (nothing lies over it). WebKit's WebDriver takes an element whose own
 * overflow is hidden for one that is not shown, so its element click and text refuse parts of the
 * bars that a reader sees; the pointer and the page's own text go by what is on screen.
 */
export async function press(driver, element, timeout = 10_000) {
  let seen;
  let centre = null;
  await driver
    .wait(async () => {
      seen = await driver.executeScript((e) => {
        const box = e.getBoundingClientRect();
        const x = Math.round(box.left + box.width / 2);
        const y = Math.round(box.top + box.height / 2);
        const inside = box.width > 0 && box.height > 0 && box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
        const hit = inside ? document.elementFromPoint(x, y) : null;
        const what = hit ? `${hit.tagName.toLowerCase()}${hit.id ? `#${hit.id}` : ''} "${(hit.textContent ?? '').trim().slice(0, 40)}"` : null;
        return { x, y, inside, onTop: hit !== null && (hit === e || e.contains(hit)), what };
      }, element);
      const settled = seen.inside && seen.onTop && centre !== null && centre.x === seen.x && centre.y === seen.y;
      centre = { x: seen.x, y: seen.y };
      return settled;
    }, timeout)
    .catch((error) => {
      // Only running out of time says something about the element; anything else (the program gone) is the reason itself.
      if (error?.name !== 'TimeoutError' || !seen) throw error;
      const where = seen.inside ? `at (${seen.x}, ${seen.y}) the pointer would hit ${seen.what}` : 'it is not wholly on screen';
      assert.fail(`the element could not be pressed: ${where}`);
    });
  await clickAt(driver, centre);
}

/** Presses an element after scrolling it to the middle of its scroller: a card low on the page, say. */
export async function pressInView(driver, element) {
  await driver.executeScript((e) => e.scrollIntoView({ block: 'center' }), element);
  await press(driver, element);
}

/** Holds `keys` down together and lets them go in the reverse order, as fingers do for a shortcut. */
export function chord(driver, ...keys) {
  const actions = driver.actions();
  for (const key of keys) actions.keyDown(key);
  for (const key of [...keys].reverse()) actions.keyUp(key);
  return actions.perform();
}
