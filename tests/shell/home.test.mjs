// The home page and the road of one book in the real program: signed in through the system
// browser stand-in, the home page shows the student's clouds; a tile opens the reader on the PDF,
// a reader address with a place opens the 400-page book at that page, and Back returns home. A
// kit pop-up (the tile's details) mounts into the kit's own mount point.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { pressContentManagerHome } from './support/content-manager.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { centreCell, textLayerOf } from './support/pdf-grid.mjs';

const READING_CLUB = '65a0000000000000000000c3';
const SCIENCE = '65a0000000000000000000c2';
const DEMO_PDF = '65a0000000000000000000d1';
const NUMBERED_PDF = '65a0000000000000000000d2';

let platform;
let home;
let shell;

/** Starts the program with the stand-in browser as xdg-open; it signs the student in. */
async function startSignedIn() {
  home = makeHome();
  installSignInStandIn(home);
  shell = await startShell(home);
}

before(async () => {
  platform = await startFixedPlatform();
  await startSignedIn();
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const cardNames = (driver) =>
  driver.executeScript(() => [...document.querySelectorAll('[data-testid="cloud-card"]')].map((card) => card.getAttribute('aria-label')));

async function waitForHome(driver, timeout = 20_000) {
  await driver
    .wait(async () => (await cardNames(driver)).length === 5, timeout)
    .catch(async (error) => {
      const shown = await driver.executeScript('return document.body.innerText').catch(() => '?');
      throw new Error(`${error.message}; the page showed ${JSON.stringify(shown)}`);
    });
}

const path = (driver) => driver.executeScript('return location.pathname + location.search');

test('signed in, the home page shows the clouds of the student', async () => {
  const { driver } = shell;
  await waitForHome(driver, 45_000);
  assert.deepEqual(await cardNames(driver), ['Reading Club', 'Year 9 English', 'Year 9 Science', 'My Interactive Logins', 'My Content']);
  assert.equal(await driver.getTitle(), 'Quillmere App | Home');
});

test('a tile opens the reader, the PDF renders, and Back returns home', async () => {
  const { driver } = shell;
  await waitForHome(driver);
  const homeAddress = await path(driver);
  const tile = await driver.findElement(By.css(`[data-cloud-id="${READING_CLUB}"] [data-testid="tile"][data-book-id="${DEMO_PDF}"] button`));
  await tile.click();
  await driver.wait(async () => (await path(driver)).startsWith(`/read/${READING_CLUB}/${DEMO_PDF}`), 10_000);
  // The demo PDF's third page holds "photosynthesis"; the opening window includes it.
  await driver.wait(async () => (await textLayerOf(driver, 3))?.includes('photosynthesis'), 30_000);
  assert.equal(await driver.getTitle(), 'Quillmere App | Reader | Demo Reader');
  // The book came from the content host through the program's download command.
  const fetched = await platform.requests({ server: 'content', path: '/books/*' });
  assert.ok(fetched.some((entry) => entry.method === 'GET' && entry.status === 200), 'the content host served the book');

  await driver.navigate().back();
  await waitForHome(driver);
  assert.equal(await path(driver), homeAddress);
  assert.equal(await driver.getTitle(), 'Quillmere App | Home');
});

test('a reader address with p=300 opens the 400-page book with page 300 at the centre', async () => {
  const { driver } = shell;
  await waitForHome(driver);
  await driver.executeScript((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/read/${SCIENCE}/${NUMBERED_PDF}?p=300`);
  await driver.wait(async () => (await textLayerOf(driver, 300))?.includes('PAGE-300'), 45_000);
  await driver.wait(async () => (await centreCell(driver)) === 300, 10_000);
  // Only the window around the place is in the grid, not the book's first pages.
  assert.equal(await textLayerOf(driver, 1), null);

  await driver.navigate().back();
  await waitForHome(driver);
});

test("a tile's details dialog mounts into the kit's pop-up mount point", async () => {
  const { driver } = shell;
  await waitForHome(driver);
  await driver.findElement(By.css(`[data-cloud-id="${READING_CLUB}"] button[aria-label="About Demo Reader"]`)).click();
  const dialog = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"]')))[0], 10_000);
  assert.match(await dialog.getText(), /Demo Reader/);
  const mount = await driver.executeScript(() => {
    const root = document.querySelector('[role="dialog"]')?.closest('.quillmere-ui.quillmere-ui-reset');
    return root ? { className: root.className, underBody: root.parentElement === document.body } : null;
  });
  assert.deepEqual(mount, { className: 'quillmere-ui quillmere-ui-reset', underBody: true });
});

test('"/content" shows the content manager in a frame without the bridge, and its Home comes back home', async () => {
  const { driver } = shell;
  await waitForHome(driver);
  await driver.executeScript(() => {
    window.history.pushState({}, '', '/content');
    window.dispatchEvent(new PopStateEvent('popstate'));
  });
  const frame = await driver.wait(async () => (await driver.findElements(By.css('iframe[title="Content manager"]')))[0], 10_000);
  const stillLoading = async () => (await driver.findElements(By.xpath('//*[normalize-space()="Loading content manager..."]'))).length > 0;
  await driver.wait(async () => !(await stillLoading()), 45_000, 'the content manager frame did not finish loading');
  assert.equal(await driver.getTitle(), 'Quillmere App | Content');
  await driver.switchTo().frame(frame);
  try {
    const inFrame = () =>
      driver.executeScript(() => ({
        origin: location.origin,
        bridge: typeof window.__VESSA__,
        received: (window.received ?? []).map((message) => message.type),
      }));
    await driver.wait(async () => (await inFrame()).received.length === 4, 15_000, 'the four state messages did not arrive');
    assert.deepEqual(await inFrame(), {
      origin: 'http://localhost:4300',
      bridge: 'undefined',
      received: ['CLOUD_STATE_UPDATE', 'USER_STATE_UPDATE', 'BOOKS_STATE_UPDATE', 'TAG_STATE_UPDATE'],
    });
  } finally {
    await driver.switchTo().defaultContent();
  }
  await pressContentManagerHome(driver);
  await driver.wait(async () => (await path(driver)) === '/', 15_000, 'Home did not go home');
  await waitForHome(driver);
});
