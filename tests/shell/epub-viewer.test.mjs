// The EPUB viewer in the real program, signed in as the demo student: "The Lighthouse Keeper"
// opened from its tile, and the hostile book of the platform's "epub-books" preset. WebKit runs
// the reader's own listeners in a section frame only when the frame allows scripts, so taps,
// keys and the book's inertness are tested here and not only in Chromium.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By, Key } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { press, waitForHome } from './support/reader.mjs';
import { importTypeScript } from './support/typescript.mjs';

const { DEMO_BOOK_IDS, DEMO_CLOUD_IDS, EPUB_BOOK_IDS } = await importTypeScript('tests/platform/src/seed/demo-school.ts');
const { HOSTILE_GLOBAL } = await importTypeScript('tests/platform/src/fixtures/epub.ts');

const PAGES_PUT = { server: 'api', method: 'PUT', path: '/api/v14/update/book_epub_pages/wc' };

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  await platform.reset('epub-books');
  home = makeHome({ captureOutput: true });
  installSignInStandIn(home);
  shell = await startShell(home);
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

async function setWindowWidth(driver, width) {
  await driver.manage().window().setRect({ width, height: 800 });
  await driver.wait(async () => (await driver.executeScript('return innerWidth')) === width, 5_000, `the window is not ${width} px wide`);
}

/** The text of the section frame on screen, read from the reader's page (the frame is same-origin). */
const frameText = (driver) =>
  driver.executeScript(() => document.querySelector('.epub-container iframe')?.contentDocument?.body?.innerText ?? '');

/** Where the book is: the shown section and how far its frame is scrolled. */
const position = (driver) =>
  driver.executeScript(() => {
    const container = document.querySelector('.epub-container');
    return `${container?.querySelector('.epub-view')?.getAttribute('ref')}:${Math.round(container?.scrollLeft ?? -1)}`;
  });

async function waitForText(driver, text, why, timeout = 30_000) {
  let shown;
  await driver
    .wait(async () => (shown = await frameText(driver)).includes(text), timeout)
    .catch(() => assert.fail(`${why}: the book shows ${JSON.stringify(shown)}`));
}

async function waitForMove(driver, from, why) {
  let now;
  await driver.wait(async () => (now = await position(driver)) !== from, 5_000).catch(() => assert.fail(`${why}: still at ${now}`));
  return now;
}

/** Taps the book at a fraction of its width, half-way down. */
async function tapBook(driver, fraction) {
  const spot = await driver.executeScript((f) => {
    const box = document.querySelector('[data-testid="epub-viewer"]').getBoundingClientRect();
    return { x: Math.round(box.left + box.width * f), y: Math.round(box.top + box.height / 2) };
  }, fraction);
  await driver.actions().move({ ...spot, origin: 'viewport' }).click().perform();
}

async function pressKeyInBook(driver, key) {
  await driver.switchTo().frame(await driver.findElement(By.css('.epub-container iframe')));
  await driver.findElement(By.css('body')).sendKeys(key);
  await driver.switchTo().defaultContent();
}

/** The tile of the demo EPUB on the home page, once the home page shows it. */
async function demoEpubTile(driver) {
  await waitForHome(driver, 45_000);
  const css = `[data-cloud-id="${DEMO_CLOUD_IDS.english}"] [data-testid="tile"][data-book-id="${DEMO_BOOK_IDS.demoEpub}"] > button`;
  await driver.wait(async () => (await driver.findElements(By.css(css))).length > 0, 20_000, 'the tile of the EPUB did not show');
  const cover = await driver.findElement(By.css(css));
  // The English cloud may sit below the fold, as a reader would scroll to it.
  await driver.executeScript((e) => e.scrollIntoView({ block: 'center' }), cover);
  return cover;
}

const pagePuts = async () => (await platform.requests(PAGES_PUT)).filter((r) => r.status === 200);

test('a tile opens the EPUB, taps and ArrowRight turn its pages, and its pages are saved once', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 800);
  await press(driver, await demoEpubTile(driver));
  // The first opening makes the book's pages before it shows one: seconds, more on a busy machine.
  await waitForText(driver, 'The keeper climbed the spiral stairs', 'the tile opened the book', 90_000);

  const first = await position(driver);
  await tapBook(driver, 0.95);
  const second = await waitForMove(driver, first, 'a tap at the right edge');
  await waitForText(driver, 'harbour wall', 'the next page');
  await pressKeyInBook(driver, Key.ARROW_LEFT);
  assert.equal(await waitForMove(driver, second, 'ArrowLeft'), first);
  await pressKeyInBook(driver, Key.ARROW_RIGHT);
  assert.equal(await waitForMove(driver, first, 'ArrowRight'), second);

  await driver.wait(async () => (await pagePuts()).length === 1, 10_000, 'the pages were not saved');
  // A tap in the middle brings the toolbars out at this width; Back is on the top one.
  await tapBook(driver, 0.5);
  await driver.wait(async () => (await driver.findElements(By.css('.top-toolbar a[aria-label="Back to your clouds"]'))).length === 1, 5_000, 'a tap in the middle did not bring the toolbars out');
  assert.equal(await position(driver), second);
  // Back to the clouds and into the book again: its pages are loaded, not made and saved again.
  await press(driver, await driver.findElement(By.css('.top-toolbar a[aria-label="Back to your clouds"]')));
  await press(driver, await demoEpubTile(driver));
  // It opens again where it was left, the second section.
  await waitForText(driver, 'harbour wall', 'the book opened again');
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal((await pagePuts()).length, 1);
});

test('at 1100 px: "harbour" is found once, and the night theme reaches the book', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 1100);
  await press(driver, await driver.findElement(By.css('.top-toolbar button[aria-label="Search"]')));
  const field = await driver.findElement(By.css('input[aria-label="Search this book"]'));
  await field.sendKeys('harbour');
  await driver.wait(
    async () => (await driver.executeScript(() => document.querySelector('[data-testid="search-match-status"]')?.innerText)) === '1 of 1',
    20_000,
    'the search did not count "harbour" once',
  );
  await waitForText(driver, 'harbour wall', 'the match is shown');
  await field.sendKeys(Key.ESCAPE);

  await press(driver, await driver.findElement(By.css('.bottom-toolbar button[aria-label="Display settings"]')));
  await press(driver, await driver.findElement(By.xpath('//*[@data-testid="epub-settings"]//button[normalize-space()="Night"]')));
  let background;
  await driver
    .wait(
      async () =>
        (background = await driver.executeScript(() => {
          const body = document.querySelector('.epub-container iframe')?.contentDocument?.body;
          return body ? getComputedStyle(body).backgroundColor : undefined;
        })) === 'rgb(18, 38, 63)',
      10_000,
    )
    .catch(() => assert.fail(`the book's background is ${background}`));
});

test('the hostile book sets no global from its scripts, handlers or links, and taps still turn its pages', async () => {
  const { driver } = shell;
  await setWindowWidth(driver, 800);
  await driver.executeScript((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/read/${DEMO_CLOUD_IDS.english}/${EPUB_BOOK_IDS.hostile}`);
  await waitForText(driver, 'Visitors came', 'the hostile book opened');
  // Its heading has a click handler, its link and its drawing run script when followed: clicks
  // as a page's own script makes them run handlers and follow links.
  const clicked = await driver.executeScript(() => {
    const doc = document.querySelector('.epub-container iframe').contentDocument;
    const targets = [doc.querySelector('h1'), doc.querySelector('p a'), doc.querySelector('svg a')];
    for (const target of targets) target?.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    return targets.filter(Boolean).length;
  });
  assert.equal(clicked, 3);
  const start = await position(driver);
  await tapBook(driver, 0.95);
  await waitForMove(driver, start, 'a tap at the right edge');
  const seen = await driver.executeScript((name) => {
    const frame = document.querySelector('.epub-container iframe');
    return { top: window[name] ?? null, frame: frame?.contentWindow?.[name] ?? null, replaced: frame?.contentDocument?.body?.innerText.includes('replaced by a script') };
  }, HOSTILE_GLOBAL);
  assert.deepEqual(seen, { top: null, frame: null, replaced: false });
});
