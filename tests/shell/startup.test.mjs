// The web client's start in the real program: the page the program shows renders the app and
// raises no error while it settles.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { makeHome, startShell, inPage, waitForPage } from './harness.mjs';

describe('the web client at start', () => {
  let home;
  let shell;
  before(async () => {
    home = makeHome();
    shell = await startShell(home);
    await waitForPage(shell.driver);
  });
  after(async () => {
    await shell?.stop();
    home?.remove();
  });

  test('renders the app into #root, and the page raises no error or console error while it settles', async () => {
    // The session attaches after the first scripts ran, so the page is watched from here on and
    // the first render is checked by its result: a module that threw leaves #root empty.
    const result = await inPage(shell.driver, `
      const problems = [];
      const onError = (event) => problems.push('uncaught: ' + (event.message || String(event.error)));
      const onRejection = (event) => problems.push('unhandled rejection: ' + String(event.reason));
      const consoleError = console.error;
      console.error = (...args) => { problems.push('console: ' + args.map(String).join(' ')); consoleError.apply(console, args); };
      window.addEventListener('error', onError);
      window.addEventListener('unhandledrejection', onRejection);
      try {
        await new Promise((r) => setTimeout(r, 2000));
      } finally {
        window.removeEventListener('error', onError);
        window.removeEventListener('unhandledrejection', onRejection);
        console.error = consoleError;
      }
      const root = document.getElementById('root');
      return {
        problems,
        shell: typeof window.__VESSA__,
        rendered: root ? root.childElementCount : -1,
        heading: document.querySelector('#root h1')?.textContent ?? null,
      };`);
    assert.equal(result.error, undefined, result.error);
    assert.deepEqual(result.ok.problems, []);
    assert.equal(result.ok.shell, 'object', 'the page runs inside the shell');
    assert.ok(result.ok.rendered > 0, 'the app rendered into #root');
    assert.equal(result.ok.heading, 'Quillmere');
  });
});
