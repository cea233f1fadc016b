// Analytics and error reporting inside the real program, where their clients run on WebKit: what
// they send leaves out the sign-in code and tokens that the page address and an error's message
// carry. The analytics page (the one the browser tests use), bundled as the client is with build
// values that point both services at a loopback stand-in, is put over the program's page at an
// address of a sign-in callback.

import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startShell } from './harness.mjs';
import { bundlePage, injectBundle } from './support/bundle.mjs';
import { importTypeScript } from './support/typescript.mjs';

const [{ startLoopbackCollector }, { analyticsPageDefine }] = await Promise.all([
  importTypeScript('libs/common/src/testing/loopbackCollector.ts'),
  importTypeScript('tests/e2e/pages/analytics/vite.config.ts'),
]);

const KEY = 'phc_' + 'k'.repeat(43);
const SIGN_IN_CODE = 'SIGNINCODE0123456789';
const ACCESS_TOKEN = 'eyJhbGciOiJSUzI1NiJ9.eyJzdWIiOiJzdHVkZW50LTEifQ.c2lnbmF0dXJl';

let collector;
let home;
let shell;

before(async () => {
  collector = await startLoopbackCollector({ 'beta-feedback-button': true });
  const [script] = await Promise.all([
    bundlePage('tests/e2e/pages/analytics/main.tsx', analyticsPageDefine(collector.origin)),
    (async () => {
      home = makeHome();
      shell = await startShell(home);
    })(),
  ]);
  await shell.driver.executeScript(
    (key, code, token) => {
      history.replaceState(null, '', `${location.pathname}?key=${key}&code=${code}&state=xyz#access_token=${token}`);
      // The analytics client sends nothing for a browser under automation, as this one is.
      Object.defineProperty(Navigator.prototype, 'webdriver', { get: () => false });
    },
    KEY,
    SIGN_IN_CODE,
    ACCESS_TOKEN,
  );
  await injectBundle(shell.driver, script);
  await shell.driver.wait(() => shell.driver.executeScript(() => document.title === 'ready'), 20_000, 'the analytics page did not start');
});
after(async () => {
  await shell?.stop();
  home?.remove();
  await collector?.close();
});

const isFlagsRequest = (path) => path.startsWith('/flags') || path.startsWith('/decide');

/** Waits until the stand-in has a request that `matches`, and answers it. */
async function received(matches, what) {
  let found;
  await shell.driver
    .wait(() => (found = collector.requests.find(matches)) !== undefined, 20_000)
    .catch(() => assert.fail(`${what} never reached the stand-in (it has ${collector.requests.map((r) => r.path).join(', ') || 'nothing'})`));
  return found;
}

function assertClean(requests) {
  assert.ok(requests.length > 0);
  for (const request of requests) {
    for (const secret of [SIGN_IN_CODE, ACCESS_TOKEN, 'state=xyz']) {
      assert.ok(!request.body.includes(secret), `${request.path} carries ${secret}`);
    }
  }
}

describe('what the program sends to analytics and error reporting', () => {
  test('an error report and the events leave out the sign-in code and token of the address and the message', async () => {
    const outcome = await shell.driver.executeScript(
      (message) => window.__analyticsPage.failInside(message),
      `Renewal failed for Bearer ${ACCESS_TOKEN} at https://id.example/cb?code=${SIGN_IN_CODE}`,
    );
    assert.equal(outcome, 'caught');
    const report = await received((r) => r.path.includes('/envelope') && r.body.includes('Renewal failed for'), 'the error report');
    assert.ok(report.body.includes('[Filtered]'), 'the report shows where it left something out');
    await shell.driver.executeScript(() => window.__analyticsPage.track('Webapp/TileClicked', { tile: 'flush' }));
    await received((r) => !isFlagsRequest(r.path) && !r.path.includes('/envelope') && r.body.includes('flush'), 'the event');
    assertClean(collector.requests.filter((r) => !isFlagsRequest(r.path)));
  });

  test('the feature-flag request leaves out the sign-in code and token of the first address', async () => {
    await received((r) => isFlagsRequest(r.path), 'the feature-flag request');
    assertClean(collector.requests.filter((r) => isFlagsRequest(r.path)));
  });

  test('the page-load trace leaves out the sign-in code and token', async () => {
    const trace = await received((r) => r.path.includes('/envelope') && r.body.includes('"pageload"'), 'the page-load trace');
    // The trace records the address, with the code's value left out.
    assert.ok(trace.body.includes('code=[Filtered]'), trace.body.slice(0, 2000));
    assertClean([trace]);
  });
});
