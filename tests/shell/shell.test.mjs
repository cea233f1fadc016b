// End-to-end tests of the program's window, bridge and events, through WebKit's WebDriver.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeHome, startShell, inPage, waitForPage, repo } from './harness.mjs';

const builtPage = join(process.env.QM_WEB_DIST ?? join(repo, 'dist', 'apps', 'reader-wrapper'), 'index.html');

describe('the main window of a fresh start', () => {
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

  test('shows the page of the asset store in a window "main" of 800 x 600', async () => {
    const { driver } = shell;
    assert.equal(await driver.getCurrentUrl(), 'vessa://localhost/index.html');
    const page = await inPage(driver, `
      const r = await fetch('/');
      return { status: r.status, type: r.headers.get('content-type'), text: await r.text() };`);
    assert.equal(page.ok.status, 200);
    assert.equal(page.ok.type, 'text/html');
    assert.equal(page.ok.text, readFileSync(builtPage, 'utf8'), 'the page is the web client build packed into the program');
    const windows = await inPage(driver, "return await __VESSA__.core.invoke('plugin:window|get_all_windows');");
    assert.deepEqual(windows.ok, ['main']);
    const size = await inPage(driver, "return await __VESSA__.core.invoke('plugin:window|inner_size');");
    assert.deepEqual(size.ok, { width: 800, height: 600 });
  });

  test('is titled "Quillmere" and mirrors the title the page gives itself', async () => {
    const titles = await inPage(shell.driver, `
      const windowTitle = () => new Promise((r) => setTimeout(r, 100))
        .then(() => __VESSA__.core.invoke('plugin:window|title'));
      const before = document.title;
      document.title = '';
      const untitled = await windowTitle();
      document.title = 'Chapter 3';
      const named = await windowTitle();
      document.title = before;
      return { untitled, named };`);
    assert.deepEqual(titles.ok, { untitled: 'Quillmere', named: 'Chapter 3' });
  });

  test('gives __VESSA__ to the top frame only', async () => {
    const frames = await inPage(shell.driver, `
      const frame = document.createElement('iframe');
      frame.src = '/index.html';
      await new Promise((resolve) => { frame.onload = resolve; document.body.appendChild(frame); });
      const result = { top: typeof window.__VESSA__, frame: typeof frame.contentWindow.__VESSA__ };
      frame.remove();
      return result;`);
    assert.deepEqual(frames.ok, { top: 'object', frame: 'undefined' });
  });

  test('answers the inline program commands', async () => {
    const answers = await inPage(shell.driver, `return [
      await __VESSA__.core.invoke('should_use_proxy_fetch'),
      await __VESSA__.core.invoke('get_pending_deep_link'),
    ];`);
    assert.deepEqual(answers.ok, [false, null]);
  });

  test('rejects unknown and refused commands with their texts while allowed ones answer', async () => {
    const cases = [
      ['no_such_command', {}, { error: 'Command no_such_command not found' }],
      ['plugin:window|set_title', { title: 'x' }, { error: 'Command plugin:window|set_title not allowed by ACL' }],
      ['plugin:app|version', {}, { ok: '6.1.14' }],
    ];
    for (const [command, args, expected] of cases) {
      const answer = await inPage(shell.driver, 'return await __VESSA__.core.invoke(...args);', command, args);
      assert.deepEqual(answer, expected, command);
    }
    const title = await inPage(shell.driver, "return await __VESSA__.core.invoke('plugin:window|title');");
    assert.equal(typeof title.ok, 'string');
  });

  test('delivers events to listen until unlisten', async () => {
    const seen = await inPage(shell.driver, `
      const seen = [];
      const stop = await __VESSA__.event.listen('e2e-ping', (e) => seen.push(e.payload));
      await __VESSA__.event.emit('e2e-ping', { n: 1 });
      for (let i = 0; i < 50 && seen.length < 1; i++) await new Promise((r) => setTimeout(r, 20));
      stop();
      await new Promise((r) => setTimeout(r, 50));
      await __VESSA__.event.emit('e2e-ping', { n: 2 });
      await new Promise((r) => setTimeout(r, 200));
      return seen;`);
    assert.deepEqual(seen.ok, [{ n: 1 }]);
  });
});

test('the window keeps its size and position, and the page its local storage, across a restart', async () => {
  const home = makeHome();
  try {
    const wanted = { x: 40, y: 50, width: 900, height: 700 };
    let shell = await startShell(home);
    try {
      await waitForPage(shell.driver);
      await shell.driver.executeScript("localStorage.setItem('qm-e2e', 'kept')");
      await shell.driver.manage().window().setRect(wanted);
      await shell.driver.wait(async () => {
        const rect = await shell.driver.manage().window().getRect();
        return rect.width === wanted.width && rect.height === wanted.height;
      }, 5000);
    } finally {
      await shell.stop();
    }
    shell = await startShell(home);
    try {
      await waitForPage(shell.driver);
      const size = await inPage(shell.driver, "return await __VESSA__.core.invoke('plugin:window|inner_size');");
      assert.deepEqual(size.ok, { width: wanted.width, height: wanted.height });
      const position = await inPage(shell.driver, "return await __VESSA__.core.invoke('plugin:window|outer_position');");
      assert.deepEqual(position.ok, { x: wanted.x, y: wanted.y });
      assert.equal(await shell.driver.executeScript("return localStorage.getItem('qm-e2e')"), 'kept',
        'local storage lives in the persistent website data');
    } finally {
      await shell.stop();
    }
  } finally {
    home.remove();
  }
});
