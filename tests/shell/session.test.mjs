// The sign-in session in the real program against the local identity provider, after the sign-in
// through the stand-in browser (signin.test.mjs covers that one): an expired session kept while
// the provider cannot be reached and renewed once it is back, refresh-token rotation under short
// tokens, and sign-out through the provider's end-session page. The program's own output never
// carries a code, a token or a URL of the sign-in.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { pressContentManagerHome } from './support/content-manager.mjs';
import { inPage, startShell } from './harness.mjs';
import {
  AUTHORITY,
  leakingLines,
  makeSignInHome,
  signedInScreen,
  sleep,
  startSignedIn,
  storedUser,
  waitUntil,
} from './session-helpers.mjs';
import { startFixedPlatform } from './support/platform.mjs';

// Short enough that the client renews several times within a test, long enough for a sign-in.
const TOKEN_TTL_SECONDS = 20;

const expiredModalShows = (driver) =>
  driver.executeScript("return [...document.querySelectorAll('[role=alertdialog] h2')].some((h) => h.textContent === 'Your session has expired.')");

const signedOutScreen = (driver) =>
  driver.executeScript("return document.querySelector('.qm-auth-screen') !== null && document.querySelector('.qm-app') === null");

// What would give a sign-in away in a log line: the tokens we know of, any JWT, the callback and
// the provider's addresses, and an authorisation code in a query.
function secretsOf(users) {
  const tokens = users.filter(Boolean).flatMap((user) => [user.access_token, user.refresh_token, user.id_token]);
  return [...tokens, 'eyJ', 'com.quillmere.nativeapp://', AUTHORITY, '127.0.0.1:4320', 'code='];
}

const tokenRequests = async (platform, since) => platform.requests({ server: 'idp', method: 'POST', path: '/token', since });

// The program's local database, as the sqlite3 tool sees the file.
const databaseOf = (home) => join(home.env.XDG_CONFIG_HOME, 'com.Quillmere.qm', 'quillmere.sqlite');
const tablesIn = (file) =>
  existsSync(file)
    ? execFileSync('sqlite3', ['-readonly', file, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"], { encoding: 'utf8' })
        .split('\n')
        .filter(Boolean)
    : [];
// The tables of one user: a collection's name, "_" and the user's id made safe.
const PER_USER_TABLE = /^(annotations|clouds|books|comments|bookmarks|users|tags|schoolClouds|appStates|app_states)_.+$/;

/** Saves a bookmark on the page shown in the reader, with `note`, through the reader's own dialog. */
async function bookmarkThisPage(driver, note) {
  const click = async (selector) => {
    await waitUntil(driver, async () => (await driver.findElements(By.css(selector))).length > 0, 30_000, `no ${selector}`);
    await driver.executeScript('document.querySelector(arguments[0]).click()', selector);
  };
  await click('[aria-label="Bookmarks"]');
  await click('[aria-label="Bookmark this page"]');
  const area = await driver.wait(async () => (await driver.findElements(By.css('textarea[placeholder="Note (optional)"]')))[0], 10_000, 'no note field');
  await area.sendKeys(note);
  await driver.wait(async () => (await area.getAttribute('value')) === note, 5_000, 'the note was not typed');
  await click('[role=dialog] button[type=submit]');
}

describe('the sign-in session', () => {
  let platform;
  before(async () => {
    platform = await startFixedPlatform({ tokenTtlSeconds: TOKEN_TTL_SECONDS });
  });
  after(async () => {
    await platform?.stop();
  });

  test('an expired session is kept while the provider is down and renewed when it is back', async () => {
    const home = makeSignInHome();
    let shell;
    try {
      shell = await startSignedIn(home, platform);
      const signedIn = await storedUser(shell.driver);
      assert.ok(signedIn?.refresh_token, 'the session is stored with a refresh token');
      await shell.stop();
      shell = null;
      // The renewal may have rotated once more while closing; only the stored session counts now.
      await platform.identityFault('down');
      await sleep(TOKEN_TTL_SECONDS * 1000 + 2_000);

      const down = await platform.mark();
      shell = await startShell(home);
      const { driver } = shell;
      await waitUntil(driver, () => expiredModalShows(driver), 30_000, 'the expired-session notice did not show');
      // The signed-in screens' code loads on its own, so they may arrive just after the notice.
      await waitUntil(
        driver,
        async () => (await signedInScreen(driver)) && (await expiredModalShows(driver)),
        10_000,
        'the signed-in screens stay under the notice',
      );
      const expired = await storedUser(driver);
      assert.ok(expired && expired.expires_at * 1000 < Date.now(), 'the expired session is kept in storage');
      const whileDown = await platform.requests({ server: 'idp', since: down });
      assert.ok(whileDown.some((entry) => entry.path === '/token'), 'a renewal was tried');
      assert.ok(!whileDown.some((entry) => entry.path === '/auth'), 'no new sign-in starts while the provider is down');

      // The mark comes first: the program may renew on its own the moment the provider answers
      // again, before the test's online event, and that renewal counts too.
      const back = await platform.mark();
      await platform.clearFaults();
      // The network is back: the browser's online event is one of the expired session's triggers.
      await driver.executeScript("dispatchEvent(new Event('online'))");
      await waitUntil(driver, async () => !(await expiredModalShows(driver)), 70_000, 'the session was not renewed');
      assert.ok(await signedInScreen(driver));
      // A try in the moment before the faults were cleared may still have been refused; from the
      // first renewal on, every one succeeds.
      const renewals = await tokenRequests(platform, back);
      const firstRenewal = renewals.findIndex((entry) => entry.status === 200);
      assert.ok(firstRenewal >= 0 && renewals.slice(firstRenewal).every((entry) => entry.status === 200), JSON.stringify(renewals.map((e) => e.status)));
      const renewed = await storedUser(driver);
      assert.ok(renewed.expires_at * 1000 > Date.now(), 'the stored session holds a live token');
      assert.notEqual(renewed.refresh_token, expired.refresh_token);
      assert.ok(!(await platform.requests({ server: 'idp', since: down })).some((entry) => entry.path === '/auth'));

      assert.deepEqual(leakingLines(home.output(), secretsOf([signedIn, expired, renewed])), []);
    } finally {
      await platform.clearFaults();
      await shell?.stop();
      home.remove();
    }
  });

  test('refresh tokens rotate under short tokens without ever being used twice', async () => {
    const home = makeSignInHome();
    const shell = await startSignedIn(home, platform);
    const { driver } = shell;
    try {
      const since = await platform.mark();
      const first = await storedUser(driver);
      // Wake-ups from every side at once, again and again, while the renewal schedule runs: each
      // may ask for a refresh, and only one request may ever use a given refresh token.
      const deadline = Date.now() + 2.5 * TOKEN_TTL_SECONDS * 1000;
      while (Date.now() < deadline) {
        await driver.executeScript(`
          dispatchEvent(new Event('focus'));
          dispatchEvent(new Event('online'));
          document.dispatchEvent(new Event('visibilitychange'));`);
        await sleep(1_500);
      }
      const refreshes = await tokenRequests(platform, since);
      assert.ok(refreshes.length >= 3, `expected several renewals, saw ${refreshes.length}`);
      assert.deepEqual(refreshes.filter((entry) => entry.status !== 200), [], 'a refused token request means a refresh token was reused');
      assert.ok(await signedInScreen(driver));
      assert.ok(!(await expiredModalShows(driver)));
      const last = await storedUser(driver);
      assert.ok(last.expires_at * 1000 > Date.now());
      assert.notEqual(last.refresh_token, first.refresh_token);
      assert.ok(!(await platform.requests({ server: 'idp', path: '/auth', since })).length, 'the session never had to start again');

      // The rotated token still works: coming home from the content page loads the platform's
      // data again with it.
      const reload = await platform.mark();
      await driver.executeScript("history.pushState(null, '', '/content'); dispatchEvent(new PopStateEvent('popstate'))");
      await waitUntil(driver, async () => (await driver.executeScript('return location.pathname')) === '/content', 10_000, 'the content page did not show');
      await pressContentManagerHome(driver);
      await waitUntil(driver, async () => (await driver.executeScript('return location.pathname')) === '/', 20_000, 'the way home did not come back');
      const loads = await platform.requests({ server: 'api', path: '/api/qm/v14/get/all', since: reload });
      assert.ok(loads.length >= 3 && loads.every((entry) => entry.status === 200), JSON.stringify(loads.map((e) => e.status)));
      assert.deepEqual(leakingLines(home.output(), secretsOf([first, last])), []);
    } finally {
      await shell.stop();
      home.remove();
    }
  });

  test('signing out ends the session at the provider, leaves nothing of the user in the database and returns to the signed-out screen', async () => {
    const home = makeSignInHome();
    const shell = await startSignedIn(home, platform);
    const { driver } = shell;
    const user = await storedUser(driver);

    // The sign-in that follows a sign-out would let the stand-in sign the student straight back
    // in; the provider's sign-in page stays unavailable so that the signed-out screen remains.
    const { id: noSignIn } = await fetch('http://127.0.0.1:4310/__admin/faults', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ server: 'idp', path: '/auth', action: { kind: 'status', status: 503 } }),
    }).then((response) => response.json());
    const note = 'k1-private-note-of-sam';
    const database = databaseOf(home);
    try {
      // A bookmark the student saves is mirrored into the student's own tables of the local
      // database. At this width the reader's bars stay out.
      await driver.manage().window().setRect({ width: 1100, height: 800 });
      await driver.executeScript("history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'))", '/read/65a0000000000000000000c1/65a0000000000000000000d1?p=1');
      await bookmarkThisPage(driver, note);
      await waitUntil(driver, () => existsSync(database) && readFileSync(database).includes(note), 20_000, 'the bookmark was not mirrored');
      const ownTables = tablesIn(database).filter((name) => PER_USER_TABLE.test(name));
      assert.ok(ownTables.some((name) => name.startsWith('bookmarks_')), `no table of the student's bookmarks: ${ownTables}`);
      await driver.executeScript("history.pushState(null, '', '/'); dispatchEvent(new PopStateEvent('popstate'))");
      await waitUntil(driver, () => signedInScreen(driver), 20_000, 'the home page did not come back');

      const since = await platform.mark();
      // The frame has no sign-out control yet, so the session's own logout is called the way a
      // control would call it: through the session context that the frame's components read.
      const called = await inPage(driver, `
        const start = document.querySelector('.qm-app');
        const key = Object.keys(start).find((k) => k.startsWith('__reactFiber$'));
        for (let fiber = start[key]; fiber; fiber = fiber.return) {
          const logout = fiber.memoizedProps?.value?.controller?.logout;
          if (typeof logout === 'function') { void logout(); return true; }
        }
        return false;`);
      assert.deepEqual(called, { ok: true });

      await waitUntil(driver, () => signedOutScreen(driver), 20_000, 'the signed-out screen did not show');
      await waitUntil(
        driver,
        async () => (await driver.executeScript("return sessionStorage.getItem('logout_in_progress')")) === null,
        20_000,
        'the end-session redirect did not come back',
      );
      const ended = await platform.requests({ server: 'idp', path: '/session/end*', since });
      assert.ok(ended.length > 0 && ended.every((entry) => entry.status < 400), JSON.stringify(ended.map((e) => `${e.method} ${e.path} ${e.status}`)));
      assert.equal(await storedUser(driver), null);
      // The student's tables are gone, and their rows left no bytes behind in the file.
      const left = tablesIn(database);
      assert.deepEqual(left.filter((name) => ownTables.includes(name)), [], `tables left: ${left.join(', ')}`);
      assert.ok(!readFileSync(database).includes(note), 'the note is still in the database file');
      // With nobody signed in, a new sign-in starts at once.
      await waitUntil(driver, async () => (await platform.requests({ server: 'idp', path: '/auth', since })).length > 0, 10_000, 'no new sign-in started');
      assert.ok(await signedOutScreen(driver));
      assert.deepEqual(leakingLines(home.output(), secretsOf([user])), []);
    } finally {
      await fetch(`http://127.0.0.1:4310/__admin/faults/${noSignIn}`, { method: 'DELETE' });
      await shell.stop();
      home.remove();
    }
  });
});
