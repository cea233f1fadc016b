// Sign-in end to end in the real program: the program opens the identity provider's page in the
// "system browser" (the platform's stand-in, run as xdg-open), which signs the demo student in and
// launches the program a second time with the OAuth redirect; the running instance takes the
// callback, and the web client lands on the home page with the student's clouds.
//
// The web bundle carries the development build values, so the platform listens on its fixed ports.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { makeHome, startShell } from './harness.mjs';
import { startFixedPlatform } from './support/platform.mjs';
import { installSignInStandIn } from './support/sign-in.mjs';

let platform;
before(async () => {
  platform = await startFixedPlatform();
});
after(async () => {
  await platform?.stop();
});

test('signing in through the system browser lands on the home page with the clouds of the student', async () => {
  const home = makeHome();
  installSignInStandIn(home);
  const { driver, stop } = await startShell(home);
  try {
    await driver
      .wait(async () => (await driver.findElements(By.css('[data-testid="cloud-card"]'))).length > 0, 45_000)
      .catch(async (error) => {
        // Say what the page showed and how far the sign-in got.
        const shown = await driver.executeScript('return document.body.innerText').catch(() => '?');
        const idp = (await platform.requests({ server: 'idp' })).map((entry) => `${entry.method} ${entry.path} ${entry.status}`);
        throw new Error(`${error.message}; the page showed ${JSON.stringify(shown)}; provider requests: ${idp.join(', ')}`);
      });
    // The student's clouds by name, then the two clouds the client makes itself.
    const cards = async () =>
      Promise.all((await driver.findElements(By.css('[data-testid="cloud-card"]'))).map((card) => card.getAttribute('aria-label')));
    await driver.wait(async () => (await cards()).length === 5, 20_000);
    assert.deepEqual(await cards(), ['Reading Club', 'Year 9 English', 'Year 9 Science', 'My Interactive Logins', 'My Content']);
    assert.equal(await driver.getTitle(), 'Quillmere App | Home');

    // The desktop client id signed in, and the full loads carried its token.
    const authorize = await platform.requests({ server: 'idp', path: '/auth' });
    assert.equal(authorize[0]?.query?.client_id, 'ARBMMRFPV');
    const loads = (await platform.requests({ server: 'api', path: '/api/qm/v14/get/all' })).filter((entry) => entry.status === 200);
    assert.ok(loads.length >= 3, `expected the first load's three requests, saw ${loads.length}`);
  } finally {
    await stop();
    home.remove();
  }
});
