// Launch URLs handed over by a second launch of the program, end to end: the student is signed in
// through the stand-in browser, then the program is launched again with a URL the way the desktop
// launches it for a registered scheme. The running instance routes the URL; the second process
// exits at once with status 0. Neither process ever prints the URL.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';
import { inPage, repo } from './harness.mjs';
import {
  SEED,
  address,
  leakingLines,
  makeSignInHome,
  secondLaunch,
  signedInScreen,
  sleep,
  startSignedIn,
  waitUntil,
} from './session-helpers.mjs';
import { pressContentManagerHome } from './support/content-manager.mjs';
import { startFixedPlatform } from './support/platform.mjs';

// The https host that app links open books on: the product's web-app host of the platform's host
// table, which both the web client and the native build read.
function webAppHost() {
  return JSON.parse(readFileSync(join(repo, 'libs/common/src/platformHosts.json'), 'utf8')).production.webApp;
}

// Listens to both launch-URL events from the page, so a test can tell which ones arrived.
const recordEvents = `
  for (const name of ['reader-deep-link', 'oauth-callback']) {
    await __VESSA__.event.listen(name, (e) => window.__qm_launch_events.push([name, e.payload]));
  }
  return true;`;
const recordedEvents = (driver) => driver.executeScript('return window.__qm_launch_events');

// The program's routing lines, in this order (other lines may come between them).
function assertLinesInOrder(output, expected) {
  const lines = output.split('\n');
  let at = -1;
  for (const line of expected) {
    const next = lines.indexOf(line, at + 1);
    assert.ok(next > at, `expected the line ${JSON.stringify(line)} after the earlier ones in:\n${output}`);
    at = next;
  }
}

describe('a second launch with a launch URL', () => {
  let platform;
  let home;
  let shell;
  let driver;
  // The address the frame starts at, where the home page shows.
  let homeAddress;
  const { english, demoPdf, numberedPdf } = SEED;

  before(async () => {
    platform = await startFixedPlatform();
    home = makeSignInHome();
    shell = await startSignedIn(home, platform);
    driver = shell.driver;
    homeAddress = await address(driver);
    await inPage(driver, recordEvents);
    assert.ok(!homeAddress.startsWith('/read/'));
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
    await platform?.stop();
  });

  // Every test starts from the home page with fresh event records.
  async function atHome() {
    if ((await address(driver)) !== homeAddress) {
      await driver.executeScript("history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'))", homeAddress);
      await waitUntil(driver, async () => (await address(driver)) === homeAddress, 10_000, 'the frame did not go home');
    }
    await driver.executeScript('window.__qm_launch_events = []');
  }

  test('a reader link opens the book, keeping only the place, the note and the comment', async () => {
    await atHome();
    const before = home.output().length;
    const link = `quillmere:///read/${english}/${demoPdf}?comment=m1&junk=1&note=n1&p=3`;
    const second = secondLaunch(home, [link]);
    assert.equal(second.status, 0);
    await waitUntil(driver, async () => (await address(driver)).startsWith('/read/'), 10_000, 'the reader link did not open');
    assert.equal(await address(driver), `/read/${english}/${demoPdf}?p=3&note=n1&comment=m1`);
    assert.deepEqual(await recordedEvents(driver), [['reader-deep-link', link]]);
    assert.ok(await signedInScreen(driver));

    const output = home.output().slice(before);
    assertLinesInOrder(output, ['Single instance callback received (2 args)', 'Found a URL in args', 'Detected reader deep link']);
    assert.deepEqual(leakingLines(`${output}${second.output}`, [link, english, demoPdf, 'junk=1', 'note=n1']), []);
  });

  test('a link already opened from its event does not open again after the next refresh', async () => {
    await atHome();
    const link = `quillmere:///read/${english}/${numberedPdf}?p=7`;
    assert.equal(secondLaunch(home, [link]).status, 0);
    await waitUntil(driver, async () => (await address(driver)) === `/read/${english}/${numberedPdf}?p=7`, 10_000, 'the reader link did not open');

    // Leave the book, then come home from the content page: that refresh shows progress, and
    // after it the frame asks the native side for a link still waiting.
    await driver.executeScript("history.pushState(null, '', '/content'); dispatchEvent(new PopStateEvent('popstate'))");
    await waitUntil(driver, async () => (await address(driver)) === '/content', 10_000, 'the content page did not show');
    const since = await platform.mark();
    await pressContentManagerHome(driver);
    await waitUntil(driver, async () => (await address(driver)) === '/', 20_000, 'the way home did not come back');
    const loads = await platform.requests({ server: 'api', path: '/api/qm/v14/get/all', since });
    assert.ok(loads.length >= 3, `the way home refreshes people, clouds and books; saw ${loads.length} loads`);

    await sleep(2_000);
    assert.equal(await address(driver), '/');
  });

  test('an https link on the web-app host opens the book from its older native path', async () => {
    await atHome();
    const link = `https://${webAppHost()}/native/read/${english}/${demoPdf}?p=2`;
    const second = secondLaunch(home, [link]);
    assert.equal(second.status, 0);
    await waitUntil(driver, async () => (await address(driver)).startsWith('/read/'), 10_000, 'the app link did not open');
    assert.equal(await address(driver), `/read/${english}/${demoPdf}?p=2`);
    assert.deepEqual(leakingLines(`${home.output()}${second.output}`, [link, webAppHost()]), []);
  });

  test('an OAuth callback is handed to the sign-in code only, and a stale one leaves the session alone', async () => {
    await atHome();
    const before = home.output().length;
    const callback = 'com.quillmere.nativeapp://app/authentication/callback?code=stale-code-e2e&state=stale-state-e2e';
    const second = secondLaunch(home, [callback]);
    assert.equal(second.status, 0);
    await waitUntil(driver, async () => (await recordedEvents(driver)).length > 0, 10_000, 'no event arrived');
    await sleep(1_500);
    assert.deepEqual(await recordedEvents(driver), [['oauth-callback', callback]]);
    assert.equal(await address(driver), homeAddress);
    assert.ok(await signedInScreen(driver), 'an old callback must not end a working session');

    const output = home.output().slice(before);
    assertLinesInOrder(output, ['Single instance callback received (2 args)', 'Found a URL in args', 'Detected OAuth callback']);
    assert.deepEqual(leakingLines(`${output}${second.output}`, [callback, 'stale-code-e2e', 'stale-state-e2e']), []);
  });

  test('the first URL in the arguments wins: an OAuth callback before a reader link opens no book', async () => {
    await atHome();
    const callback = 'com.quillmere.nativeapp://app/authentication/callback?code=other-stale-code&state=x';
    const link = `quillmere:///read/${english}/${demoPdf}`;
    assert.equal(secondLaunch(home, ['--ignored', callback, link]).status, 0);
    await waitUntil(driver, async () => (await recordedEvents(driver)).length > 0, 10_000, 'no event arrived');
    await sleep(1_500);
    assert.deepEqual(await recordedEvents(driver), [['oauth-callback', callback]]);
    assert.equal(await address(driver), homeAddress);
  });

  test('an app link that is not a reader link only brings the window forward', async () => {
    // The second has an authority named "read", so its path is not under "/read/".
    for (const appLink of ['quillmere:///library', `quillmere://read/${english}/${demoPdf}`]) {
      await atHome();
      const before = home.output().length;
      const second = secondLaunch(home, [appLink]);
      assert.equal(second.status, 0);
      await waitUntil(driver, async () => home.output().slice(before).includes('Detected app link'), 10_000, `${appLink} was not seen`);
      await sleep(1_500);
      assert.deepEqual(await recordedEvents(driver), [], appLink);
      assert.equal(await address(driver), homeAddress, appLink);
      const output = home.output().slice(before);
      assertLinesInOrder(output, ['Single instance callback received (2 args)', 'Found a URL in args', 'Detected app link: bringing the app forward']);
      assert.deepEqual(leakingLines(`${output}${second.output}`, [appLink, '/library', demoPdf]), []);
    }
  });

  test('a link copied in the reader opens that place when the desktop hands it back', async () => {
    await atHome();
    // At this width the reader's bars stay out.
    await driver.manage().window().setRect({ width: 1100, height: 800 });
    try {
      await driver.executeScript("history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'))", `/read/${english}/${demoPdf}?p=2`);
      const copyLink = '[aria-label="Copy link to this page"]';
      await waitUntil(driver, async () => (await driver.findElements(By.css(copyLink))).length > 0, 30_000, 'no copy-link button');
      // The clipboard itself is the desktop's; the test only needs what the reader put there. The
      // link names the place once the reader has settled on it.
      await driver.executeScript(`window.__qm_copied = [];
        Object.defineProperty(navigator.clipboard, 'writeText', { configurable: true, value: async (text) => void window.__qm_copied.push(text) });`);
      let link;
      await waitUntil(
        driver,
        async () => {
          link = await driver.executeScript('document.querySelector(arguments[0]).click(); return window.__qm_copied.at(-1)', copyLink);
          return link?.endsWith('?p=2');
        },
        20_000,
        `the copied link named no place: ${link}`,
      );
      assert.match(link, new RegExp(`^https://[^/]+/read/${english}/${demoPdf}\\?p=2$`));

      await atHome();
      assert.equal(secondLaunch(home, [link]).status, 0);
      await waitUntil(driver, async () => (await address(driver)) === `/read/${english}/${demoPdf}?p=2`, 10_000, 'the copied link did not open the book');
      assert.deepEqual(await recordedEvents(driver), [['reader-deep-link', link]]);
    } finally {
      await driver.manage().window().setRect({ width: 800, height: 600 });
    }
  });

  test('a deep-link event that the page raises itself changes nothing', async () => {
    await atHome();
    await inPage(driver, "await __VESSA__.core.invoke('get_pending_deep_link'); return true;");
    const before = home.output().length;
    const forged = `quillmere:///read/${english}/${demoPdf}?p=4`;
    const oauth = 'com.quillmere.nativeapp://app/authentication/callback?code=forged&state=forged';
    await inPage(driver, "await __VESSA__.event.emit('deep-link://new-url', [arguments[0], arguments[1]]); return true;", forged, oauth);
    await inPage(driver, "await __VESSA__.event.emit('deep-link://new-url', [arguments[0]]); return true;", oauth);
    await sleep(1_500);
    assert.deepEqual(await recordedEvents(driver), []);
    assert.equal(await address(driver), homeAddress);
    assert.deepEqual(await inPage(driver, "return await __VESSA__.core.invoke('get_pending_deep_link');"), { ok: null });
    assert.doesNotMatch(home.output().slice(before), /deep link/i);
  });

  test("the sign-in hand-back reaches the program through the desktop's own xdg-open without a desktop environment", async () => {
    await atHome();
    const callback = 'com.quillmere.nativeapp://app/authentication/callback?code=generic-xdg-open&state=x';
    // xdg-open finds no desktop environment, so it reads the registered desktop file itself; if it
    // fell back to a browser, the home's recording opener would get the address.
    const env = { ...process.env, ...home.env, BROWSER: join(home.root, 'bin', 'xdg-open') };
    for (const name of ['XDG_CURRENT_DESKTOP', 'XDG_SESSION_DESKTOP', 'DESKTOP_SESSION', 'KDE_FULL_SESSION', 'KDE_SESSION_VERSION',
      'GNOME_DESKTOP_SESSION_ID', 'MATE_DESKTOP_SESSION_ID', 'DBUS_SESSION_BUS_ADDRESS']) delete env[name];
    const opened = spawnSync('/usr/bin/xdg-open', [callback], { env, timeout: 20_000, encoding: 'utf8' });
    assert.equal(opened.status, 0, `${opened.stdout}${opened.stderr}`);
    await waitUntil(driver, async () => (await recordedEvents(driver)).length > 0, 10_000, 'no event arrived');
    assert.deepEqual(await recordedEvents(driver), [['oauth-callback', callback]]);
    assert.ok(!home.openedUrls().includes(callback), 'xdg-open fell back to a browser');
    assert.ok(await signedInScreen(driver));
  });

  test('arguments without a launch URL are looked at and otherwise left alone', async () => {
    await atHome();
    const before = home.output().length;
    // http is never an app link, and a host that only ends like the web-app host is another host.
    const args = [`http://${webAppHost()}/read/${english}/${demoPdf}`, `https://evil.${webAppHost()}/read/${english}/${demoPdf}`, 'read/x/y'];
    assert.equal(secondLaunch(home, args).status, 0);
    await waitUntil(driver, async () => home.output().slice(before).includes('(4 args)'), 10_000, 'the second launch was not seen');
    await sleep(1_500);
    assert.deepEqual(await recordedEvents(driver), []);
    assert.equal(await address(driver), homeAddress);
    assert.doesNotMatch(home.output().slice(before), /Found a URL in args/);
  });
});
