// Assessments in the real program: the home page's tiles and the class progress ask the platform
// with the web view's own fetch, across origins from the program's page to the API's http origin.
// As the student, the tiles show their statuses, one opens its assessment and Back returns to the
// same cloud; as the teacher, the class progress of the English class loads.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';
import { waitUntil } from './session-helpers.mjs';

const ENGLISH = '65a0000000000000000000c1';
const SAFETY = '65a0000000000000000000f1';

let platform;

before(async () => {
  platform = await startFixedPlatform();
});
after(() => platform?.stop());

/** The program signed in as the given account through the stand-in browser, at its home page. */
async function signedInProgram(account) {
  const home = installSignInStandIn(makeHome());
  if (account) Object.assign(home.env, { QM_BROWSER_USER: account.email, QM_BROWSER_PASSWORD: account.password });
  const shell = await startShell(home);
  const stop = async () => {
    await shell.stop();
    home.remove();
  };
  try {
    await waitUntil(shell.driver, () => shell.driver.executeScript(`return !!document.querySelector('[data-cloud-id="${ENGLISH}"]')`), 45_000, 'the home page did not show');
  } catch (error) {
    await stop();
    throw error;
  }
  return { driver: shell.driver, stop };
}

const tileNames = (driver) =>
  driver.executeScript(
    (cloud) => [...document.querySelectorAll(`[data-cloud-id="${cloud}"] [data-testid="assessment-tile"] > button`)].map((b) => b.getAttribute('aria-label')),
    ENGLISH,
  );

test("as the student, the tiles show their statuses; one opens and Back returns to the same cloud", async () => {
  const { driver, stop } = await signedInProgram();
  try {
    const expected = [
      'Workplace Safety Basics, In progress, Continue assessment',
      'Food Storage, Satisfactory, View feedback',
      'Personal Hygiene, Submitted, Awaiting marking',
      'Knife Skills, Not started, Ready to start',
    ];
    await waitUntil(driver, async () => JSON.stringify(await tileNames(driver)) === JSON.stringify(expected), 30_000, 'the tiles did not show their statuses');

    // The web view's own fetch sent them: from the program's page origin, each after the CORS
    // preflight its Authorization header calls for, and answered by the API.
    const logged = await platform.requests({ server: 'api', path: '/api/ab/wc/attempt/search' });
    const searches = logged.filter((entry) => entry.method === 'GET');
    assert.ok(searches.length >= 4, `attempt searches: ${searches.length}`);
    assert.ok(logged.some((entry) => entry.method === 'OPTIONS' && entry.status === 204), 'a preflight came first');
    for (const entry of searches) {
      assert.equal(entry.headers.origin, 'vessa://localhost', JSON.stringify(entry.headers));
      assert.equal(entry.status, 200);
    }

    const scrolled = await driver.executeScript((id) => {
      document.querySelector(`[data-assessment-id="${id}"]`).scrollIntoView({ block: 'center' });
      return document.getElementById('scroll-container').scrollTop;
    }, SAFETY);
    assert.ok(scrolled > 0, `the home page scrolled to ${scrolled}`);
    await driver.findElement(By.css(`[data-cloud-id="${ENGLISH}"] [data-assessment-id="${SAFETY}"] > button`)).click();
    await waitUntil(
      driver,
      async () => (await driver.executeScript('return document.querySelector(\'[role="toolbar"][aria-label="Assessment"] h1\')?.textContent')) === 'Workplace Safety Basics · Attempts',
      20_000,
      'the assessment did not open',
    );
    assert.equal(await driver.executeScript('return location.pathname'), `/assessment/${SAFETY}`);
    assert.match(await driver.findElement(By.css('[data-testid="assessment-shell"] header')).getText(), /SITXWHS005 · Year 9 English/i);

    // The toolbar slides in: Back is pressed once it is fully in the window.
    await waitUntil(
      driver,
      () => driver.executeScript(() => document.querySelector('button[aria-label="Back to clouds"]')?.getBoundingClientRect().top >= 0),
      5_000,
      'the toolbar did not slide in',
    );
    await driver.findElement(By.css('button[aria-label="Back to clouds"]')).click();
    await waitUntil(
      driver,
      () => driver.executeScript((cloud) => location.pathname === '/' && !!document.querySelector(`[data-cloud-id="${cloud}"] [data-testid="assessment-tile"]`), ENGLISH),
      20_000,
      'Back did not return home',
    );
    await waitUntil(driver, async () => (await driver.executeScript('return document.getElementById("scroll-container").scrollTop')) === scrolled, 10_000, 'the home page was not scrolled back');
  } finally {
    await stop();
  }
});

test('as the teacher, the class progress of the English class loads', async () => {
  const { driver, stop } = await signedInProgram({ email: 'tara.teacher@demo-school.test', password: 'teacher-pass' });
  try {
    await driver.findElement(By.xpath(`//*[@data-cloud-id="${ENGLISH}"]//*[@role="radiogroup" and @aria-label="Cloud view"]//button[normalize-space()="Class progress"]`)).click();
    await waitUntil(
      driver,
      () => driver.executeScript(() => !!document.querySelector('[data-testid="class-progress"] table')),
      30_000,
      'the class progress did not load',
    );
    const start = await driver.findElement(By.css('[data-testid="class-progress"] button[aria-label^="Start marking"]'));
    assert.equal(await start.getAttribute('aria-label'), 'Start marking 3 task attempts');
    const cells = await driver.executeScript(() =>
      [...document.querySelectorAll('[data-testid="class-progress"] tbody td button')].map((b) => b.textContent),
    );
    assert.equal(cells.length, 12);
    assert.ok(cells.includes('6/6') && cells.includes('Returned') && cells.includes('Marked'), JSON.stringify(cells));
  } finally {
    await stop();
  }
});
