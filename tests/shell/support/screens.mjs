// Capturing a screen of the real program and holding it against its reviewed baseline.
//
// A capture is taken once the screen has settled (fonts and images loaded, nothing moving, the
// pointer resting where it lights nothing up) and only when two shots in a row agree, so a frame
// caught halfway through a repaint never reaches the comparison.

import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import pixelmatch from 'pixelmatch';
import { PNG } from 'pngjs';
import { repo } from '../harness.mjs';

/** Where the captures go, for people and CI to look at; the differences go into `diff/`. */
export const CAPTURE_DIR = process.env.QM_SCREENS_DIR ?? join(repo, 'build', 'screens');
/** The reviewed baselines, committed with the change that altered them. */
export const BASELINE_DIR = join(repo, 'tests', 'shell', 'screens');
/** Set by the update command: captures replace the baselines instead of being compared. */
export const UPDATING = /^(1|true|yes)$/.test(process.env.QM_UPDATE_SCREENS ?? '');

/** How far a pixel's colour may move before it counts as changed (pixelmatch's 0 to 1 scale). */
const COLOUR_THRESHOLD = 0.1;
/** The share of a screen's pixels that may differ, beyond anti-aliasing, before it fails. */
const CHANGED_SHARE = 0.0005;

const STILL_STYLE_ID = 'qm-screens-still';

/**
 * Stops animations and transitions where they stand and hides the text caret and the scroll bars
 * (the web view's bars show for a moment after each scroll and then fade), so that a screen looks
 * the same at every capture. The page keeps working: a transition simply takes no time.
 */
export async function holdStill(driver) {
  await driver.executeScript((id) => {
    if (document.getElementById(id)) return;
    const style = document.createElement('style');
    style.id = id;
    style.textContent = `*, *::before, *::after {
      animation-duration: 0s !important; animation-delay: 0s !important; animation-iteration-count: 1 !important;
      transition-duration: 0s !important; transition-delay: 0s !important; caret-color: transparent !important;
      scrollbar-width: none !important; }
      *::-webkit-scrollbar { display: none !important; }`;
    document.head.appendChild(style);
  }, STILL_STYLE_ID);
}

/**
 * Moves the pointer to a spot of the window where it lights up nothing: no control, link, tile or
 * tooltip trigger under it. Spots inside `avoid` (selectors) are not taken either.
 */
export async function restPointer(driver, avoid = []) {
  const spot = await driver.executeScript((avoidSelectors) => {
    const interactive =
      'button, a, input, select, textarea, label, summary, [tabindex]:not([tabindex="-1"]), [data-testid="tile"], ' +
      '[role="button"], [role="link"], [role="slider"], [role="menuitem"], [role="option"], [role="tab"], [role="checkbox"], [role="switch"]';
    const step = 24;
    for (let y = window.innerHeight - 4; y > 0; y -= step) {
      for (let x = 4; x < window.innerWidth; x += step) {
        const hit = document.elementFromPoint(x, y);
        if (!hit || hit.closest(interactive)) continue;
        if (avoidSelectors.some((selector) => hit.closest(selector))) continue;
        return { x, y };
      }
    }
    return null;
  }, avoid);
  if (!spot) throw new Error('no quiet spot for the pointer on this screen');
  await driver.actions().move({ x: spot.x, y: spot.y, origin: 'viewport' }).perform();
}

/** Waits until the fonts have loaded, every image in the window has arrived and nothing is busy. */
export async function waitForSettled(driver, timeoutMs = 15_000) {
  let state;
  await driver
    .wait(async () => {
      state = await driver.executeAsyncScript((done) => {
        void document.fonts.ready.then(() =>
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              // Only images in the window: a lazy one below it loads when it is scrolled to.
              const inWindow = (box) => box.width > 0 && box.bottom > 0 && box.top < window.innerHeight && box.right > 0 && box.left < window.innerWidth;
              const images = [...document.images].filter((image) => inWindow(image.getBoundingClientRect()));
              done({
                fonts: document.fonts.status,
                images: images.filter((image) => !image.complete).length,
                busy: document.querySelectorAll('[aria-busy="true"]').length,
              });
            }),
          ),
        );
      });
      return state.fonts === 'loaded' && state.images === 0 && state.busy === 0;
    }, timeoutMs)
    .catch(() => {
      throw new Error(`the screen did not settle: ${JSON.stringify(state)}`);
    });
}

/** Takes shots until two in a row are the same and answers that picture's PNG bytes. */
export async function stableShot(driver, tries = 25) {
  let previous = await driver.takeScreenshot();
  for (let i = 0; i < tries; i += 1) {
    await new Promise((r) => setTimeout(r, 200));
    const next = await driver.takeScreenshot();
    if (next === previous) return Buffer.from(next, 'base64');
    previous = next;
  }
  throw new Error(`the screen kept changing over ${tries} shots`);
}

/** Writes a capture into the capture folder, for people (and CI) to look at. */
export function writeCapture(name, png) {
  mkdirSync(CAPTURE_DIR, { recursive: true });
  writeFileSync(join(CAPTURE_DIR, `${name}.png`), png);
}

/**
 * Holds a capture against its baseline; while updating, makes it the baseline instead. Answers
 * null when it matches (or has just become the baseline), else what differs, with the picture of
 * the differences written into the capture folder's diff/.
 */
export function compareWithBaseline(name, png) {
  const baselineFile = join(BASELINE_DIR, `${name}.png`);
  if (UPDATING) {
    mkdirSync(BASELINE_DIR, { recursive: true });
    writeFileSync(baselineFile, png);
    return null;
  }
  if (!existsSync(baselineFile)) return `no baseline for ${name}: look at ${join(CAPTURE_DIR, `${name}.png`)} and run "make update-screens"`;
  const actual = PNG.sync.read(png);
  const expected = PNG.sync.read(readFileSync(baselineFile));
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `${name} is ${actual.width}×${actual.height}, its baseline ${expected.width}×${expected.height}`;
  }
  const diff = new PNG({ width: actual.width, height: actual.height });
  const changed = pixelmatch(actual.data, expected.data, diff.data, actual.width, actual.height, { threshold: COLOUR_THRESHOLD });
  const allowed = Math.round(actual.width * actual.height * CHANGED_SHARE);
  if (changed <= allowed) return null;
  const diffDir = join(CAPTURE_DIR, 'diff');
  mkdirSync(diffDir, { recursive: true });
  writeFileSync(join(diffDir, `${name}.png`), PNG.sync.write(diff));
  return `${name} differs from its baseline in ${changed} pixels (at most ${allowed} may) ${changedBox(diff)}: see ${join(diffDir, `${name}.png`)}`;
}

/** Where a difference picture marks changed pixels (pixelmatch paints them pure red), so that a report without the pictures still says which part of the screen moved. */
function changedBox(diff) {
  let left = diff.width;
  let top = diff.height;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < diff.height; y += 1) {
    for (let x = 0; x < diff.width; x += 1) {
      const i = (y * diff.width + x) * 4;
      if (diff.data[i] !== 255 || diff.data[i + 1] !== 0 || diff.data[i + 2] !== 0) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  return right < 0 ? 'in colour only' : `between x ${left}–${right} and y ${top}–${bottom}`;
}
