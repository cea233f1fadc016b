// The program without the platform, signed in through the stand-in browser: restarted while the
// platform cannot be reached, home comes from the local copy and says it is offline, a book's
// bookmarks come from the copy; a bookmark with a note made offline is kept across a restart and
// reaches the platform once when it is back. Then the emptying that sign-out uses: with changes
// still waiting, the kit's dialog names how many, and agreeing empties the local database,
// dropping the student's own tables. Last, the home page's connection check: "Still offline"
// while the platform is away, home loaded once it is back, and offline again when it goes away
// while the program runs.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { By } from 'selenium-webdriver';
import { inPage, startShell } from './harness.mjs';
import { makeSignInHome, startSignedIn, waitUntil } from './session-helpers.mjs';
import { bundleForPage, injectBundle } from './support/bundle.mjs';
import { databaseFile, sqlite } from './support/local-store.mjs';
import { textLayerOf } from './support/pdf-grid.mjs';
import { startFixedPlatform } from './support/platform.mjs';

const READING_CLUB = '65a0000000000000000000c3';
const DEMO_PDF = '65a0000000000000000000d1';
const STUDENT = '65a0000000000000000000a1';
const OFFLINE = [
  { server: 'api', path: '*', action: { kind: 'drop' } },
  { server: 'idp', path: '*', action: { kind: 'drop' } },
  { server: 'content', path: '*', action: { kind: 'drop' } },
];

let platform;
let home;
let shell;

before(async () => {
  platform = await startFixedPlatform();
  home = makeSignInHome();
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await platform?.stop();
});

const cardNames = (driver) =>
  driver.executeScript(() => [...document.querySelectorAll('[data-testid="cloud-card"]')].map((card) => card.getAttribute('aria-label')));

async function openDemoBook(driver) {
  // Wide enough for the top toolbar to show Bookmarks itself rather than under More actions.
  await driver.manage().window().setRect({ width: 1100, height: 800 });
  await waitUntil(driver, async () => (await cardNames(driver)).length === 5, 45_000, 'home did not show the clouds');
  // The page may still be settling from its first load: the tile is pressed again until it opens the book.
  const tile = By.css(`[data-cloud-id="${READING_CLUB}"] [data-testid="tile"][data-book-id="${DEMO_PDF}"] button`);
  const inReader = async () => (await driver.executeScript('return location.pathname')).startsWith('/read/');
  await waitUntil(
    driver,
    async () => {
      if (await inReader()) return true;
      await driver.findElement(tile).then((button) => button.click()).catch(() => undefined);
      await new Promise((r) => setTimeout(r, 500));
      return inReader();
    },
    20_000,
    'the tile did not open the reader',
  );
  await waitUntil(driver, async () => (await textLayerOf(driver, 3))?.includes('photosynthesis'), 45_000, 'the book did not open');
  // A bookmark is filed under the reader's place, which a reader address gives it.
  await driver.executeScript((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, `/read/${READING_CLUB}/${DEMO_PDF}?p=4`);
  await waitUntil(driver, async () => (await textLayerOf(driver, 4))?.includes('chlorophyll'), 20_000, 'the book did not go to page 4');
}

/** Into the book from the home page, going back there first from a book that is open. */
async function reopenDemoBook(driver) {
  const back = await driver.findElements(By.css('a[aria-label="Back to your clouds"]'));
  if (back.length > 0) await back[0].click();
  await openDemoBook(driver);
}

/** The notes of the bookmarks the reader's sheet lists. */
async function listedBookmarks(driver) {
  const sheetOpen = () => driver.executeScript("return !!document.querySelector('[aria-label=\"Bookmark this page\"]')");
  // The toolbar may still be sliding in: the click is tried again until it lands.
  await driver.wait(async () => {
    if (await sheetOpen()) return true;
    await driver
      .findElement(By.css('button[aria-label="Bookmarks"]'))
      .then((button) => button.click())
      .catch(() => undefined);
    return sheetOpen();
  }, 10_000);
  await waitUntil(driver, sheetOpen, 10_000, 'the bookmarks sheet did not open');
  return driver.executeScript(() => [...document.querySelectorAll('[role="dialog"] li, [role="dialog"] [role="listitem"]')].map((item) => item.textContent));
}

async function addBookmark(driver, note) {
  await listedBookmarks(driver);
  await driver.findElement(By.css('button[aria-label="Bookmark this page"]')).click();
  const field = await driver.wait(async () => (await driver.findElements(By.css('[role="dialog"] textarea')))[0], 10_000);
  await field.sendKeys(note);
  await driver.wait(async () => (await field.getAttribute('value')) === note, 5_000);
  const save = await driver.findElement(By.xpath('//div[@role="dialog"]//button[normalize-space(.)="Save"]'));
  await save.click();
  await waitUntil(driver, async () => (await listedBookmarks(driver)).some((text) => text.includes(note)), 10_000, `the bookmark "${note}" was not listed`);
}

const CHECK = 'button[aria-label="Check connection and refresh"]';
const offlineShown = (driver) =>
  driver.executeScript((check) => !!document.querySelector(check) && [...document.querySelectorAll('[title]')].some((el) => el.textContent.trim() === 'Offline'), CHECK);

/** The toasts the home page shows, as their text. */
const toasts = (driver) => driver.executeScript(() => [...document.querySelectorAll('[data-qm-toast], [role="status"]')].map((el) => el.textContent));

const addRequests = () => platform.requests({ server: 'api', method: 'POST', path: '/api/v14/add/bookmark' });

test('offline, home and the book come from the copy, and a bookmark made offline reaches the platform once', async () => {
  shell = await startSignedIn(home, platform);
  await openDemoBook(shell.driver);
  await addBookmark(shell.driver, 'Online note');
  assert.deepEqual((await addRequests()).map((entry) => entry.status), [200]);
  await shell.stop();

  // The platform cannot be reached: every connection is closed without an answer.
  for (const rule of OFFLINE) await platform.addFault(rule);
  shell = await startShell(home);
  // Home is answered from the copy, and says that the platform is out of reach.
  await waitUntil(shell.driver, async () => (await cardNames(shell.driver)).length === 5, 45_000, 'home did not show the copy');
  await waitUntil(shell.driver, () => offlineShown(shell.driver), 20_000, 'home did not say it is offline');
  await openDemoBook(shell.driver);
  assert.ok((await listedBookmarks(shell.driver)).some((text) => text.includes('Online note')), 'the copy lists the bookmark');
  await addBookmark(shell.driver, 'Offline note');
  await shell.stop();
  // Waiting in the outbox: the bookmark (and the reading place the reader keeps as app state).
  assert.deepEqual(sqlite(databaseFile(home), "SELECT action, status FROM pending_changes WHERE entityType = 'bookmark'"), [{ action: 'add', status: 'pending' }]);

  // Still offline after a restart, the bookmark made offline is there.
  shell = await startShell(home);
  await openDemoBook(shell.driver);
  const listed = await listedBookmarks(shell.driver);
  assert.ok(listed.some((text) => text.includes('Online note')) && listed.some((text) => text.includes('Offline note')), JSON.stringify(listed));
  await shell.stop();

  // Back online, the first load sends it, once.
  await platform.clearFaults();
  const back = await platform.mark();
  shell = await startShell(home);
  await waitUntil(shell.driver, async () => (await platform.requests({ server: 'api', method: 'POST', path: '/api/v14/add/bookmark', since: back })).length > 0, 45_000, 'the queued bookmark was not sent');
  await new Promise((r) => setTimeout(r, 2000));
  assert.deepEqual((await platform.requests({ server: 'api', method: 'POST', path: '/api/v14/add/bookmark', since: back })).map((entry) => entry.status), [200]);
  const kept = (await platform.records('bookmarks')).filter((bookmark) => !bookmark.deleted && bookmark.authorId === STUDENT);
  assert.deepEqual(kept.map((bookmark) => bookmark.text).sort(), ['Offline note', 'Online note']);
  assert.deepEqual(sqlite(databaseFile(home), "SELECT COUNT(*) AS n FROM pending_changes WHERE status = 'pending'"), [{ n: 0 }]);
});

test('signing out with changes still waiting asks with their count, then the local database is emptied', async () => {
  // The shell host's hand-over to sign-in, run in the program's page: the session replays, counts,
  // asks, and on agreement empties the tables.
  const code = await bundleForPage(`
    import { createShellAppHost } from './apps/reader-wrapper/src/hosts/shellHost.ts';
    window.__qmSignOut = async (authority) => {
      const host = await createShellAppHost(authority);
      const outbox = host.auth.pendingChanges;
      await outbox.replay();
      const count = await outbox.pendingChanges();
      const agreed = await outbox.confirmDiscard(count);
      if (agreed) await host.auth.clearAllTables();
      return { count, agreed };
    };
  `);
  for (const rule of OFFLINE) await platform.addFault(rule);
  const { driver } = shell;
  await reopenDemoBook(driver);
  await addBookmark(driver, 'Waiting one');
  await addBookmark(driver, 'Waiting two');
  await injectBundle(driver, code);
  // The reader's own writes of its place wait in the outbox too.
  const [{ n: waiting }] = sqlite(databaseFile(home), "SELECT COUNT(*) AS n FROM pending_changes WHERE status = 'pending'");
  assert.ok(waiting >= 2, String(waiting));
  const answer = inPage(driver, 'return window.__qmSignOut(arguments[0]);', 'http://127.0.0.1:4320');
  const dialog = await driver.wait(async () => (await driver.findElements(By.css('[role="alertdialog"]')))[0], 15_000);
  assert.match(await dialog.getText(), new RegExp(`${waiting} changes you made on this device have not reached the server yet`));
  // For a look at the dialog: QM_SCREENSHOTS names a folder to keep its pictures in.
  for (const width of [800, 1100]) {
    await driver.manage().window().setRect({ width, height: 700 });
    await new Promise((r) => setTimeout(r, 300));
    writeFileSync(`${process.env.QM_SCREENSHOTS ?? home.root}/discard-dialog-${width}.png`, await driver.takeScreenshot(), 'base64');
  }
  await dialog.findElement(By.xpath('.//button[normalize-space(.)="Sign out anyway"]')).click();
  assert.deepEqual((await answer).ok, { count: waiting, agreed: true });
  const file = databaseFile(home);
  // The student's own tables are gone; what is left, the outbox among it, is empty.
  const tables = sqlite(file, "SELECT name FROM sqlite_master WHERE type = 'table'").map((row) => row.name);
  const own = new RegExp(`^(annotations|clouds|books|comments|bookmarks|users|tags|schoolClouds|appStates|app_states)_u_${STUDENT}$`);
  assert.ok(!tables.some((name) => own.test(name)) && tables.includes('pending_changes'), JSON.stringify(tables));
  for (const table of tables) assert.deepEqual(sqlite(file, `SELECT COUNT(*) AS n FROM "${table}"`), [{ n: 0 }], table);
});

test('"Check connection and refresh" says "Still offline" while the platform is away, and loads home once it is back', async () => {
  // The platform is still out of reach, and sign-out emptied the copy: home has nothing to show.
  await shell.stop();
  shell = await startShell(home);
  const { driver } = shell;
  await waitUntil(driver, () => offlineShown(driver), 45_000, 'home did not say it is offline');
  await driver.findElement(By.css(CHECK)).click();
  await waitUntil(
    driver,
    async () => (await toasts(driver)).some((text) => text.includes('Still offline') && text.includes('Could not connect to the server. Please check your internet connection.')),
    20_000,
    'no "Still offline" toast',
  );
  assert.ok(await offlineShown(driver), 'the badge went away while still offline');
  assert.deepEqual(await cardNames(driver), []);

  await platform.clearFaults();
  await driver.findElement(By.css(CHECK)).click();
  await waitUntil(driver, async () => (await cardNames(driver)).length === 5, 45_000, 'home did not load once the platform was back');
  assert.equal(await offlineShown(driver), false);

  // The platform goes away while the program runs: the next load that cannot reach it tells.
  for (const rule of OFFLINE) await platform.addFault(rule);
  await driver.findElement(By.css('button[aria-label="Refresh clouds and content"]')).click();
  await waitUntil(driver, () => offlineShown(driver), 20_000, 'a refresh without the platform did not say it is offline');
  assert.equal((await cardNames(driver)).length, 5, 'the clouds on show went away');
});
