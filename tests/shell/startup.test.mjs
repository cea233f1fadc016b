// The web client's start in the real program: the page the program shows renders the app and
// raises no error while it settles, drawn by the renderer the program chose for this machine.

import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, openSync, readdirSync, readFileSync } from 'node:fs';
import { binary, childProcesses, makeHome, startShell, inPage, waitForPage, programPid } from './harness.mjs';

const RENDERER_SETTING = 'WEBKIT_DISABLE_DMABUF_RENDERER';

// Whether this machine has a GPU render node that the program could open.
function renderNodeOpens() {
  let names;
  try {
    names = readdirSync('/dev/dri').filter((name) => name.startsWith('renderD'));
  } catch {
    return false;
  }
  return names.some((name) => {
    try {
      closeSync(openSync(`/dev/dri/${name}`, 'r+'));
      return true;
    } catch {
      return false;
    }
  });
}

// The renderer setting in the environment that a web process of the program `parent` started
// with (WebKit reads it there and in the program, which passed on its own), or undefined while
// the program has no web process.
function webProcessSetting(parent) {
  for (const child of childProcesses(parent)) {
    if (!child.name.startsWith('WebKitWebProces')) continue;
    try {
      const variables = readFileSync(`/proc/${child.pid}/environ`, 'utf8').split('\0');
      const found = variables.find((variable) => variable.startsWith(`${RENDERER_SETTING}=`));
      return { value: found?.slice(RENDERER_SETTING.length + 1) };
    } catch {
      // The process ended meanwhile.
    }
  }
  return undefined;
}

// Starts the program as a user does, without a WebDriver, and answers its web process's renderer
// setting.
async function rendererOfPlainStart(extraEnv) {
  const home = makeHome();
  const program = spawn(binary, [], { env: { ...process.env, ...home.env, ...extraEnv }, stdio: 'ignore' });
  try {
    for (const deadline = Date.now() + 20_000; Date.now() < deadline; ) {
      const found = webProcessSetting(program.pid);
      if (found) return found;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('the program started no web process');
  } finally {
    const ended = new Promise((r) => program.once('exit', r));
    program.kill('SIGTERM');
    await ended;
    home.remove();
  }
}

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

  test("keeps WebKit's own renderer under a WebDriver, whose screenshots of a still page need it", () => {
    assert.equal(process.env[RENDERER_SETTING], undefined, 'the test runs without a setting of its own');
    assert.deepEqual(webProcessSetting(programPid(shell)), { value: undefined });
  });
});

describe('the renderer of a plain start', () => {
  test("is WebKit's other one on a machine without a render node it can open, and WebKit's own choice otherwise", async () => {
    assert.deepEqual(await rendererOfPlainStart({}), { value: renderNodeOpens() ? undefined : '1' });
  });

  test("follows the user's own setting, even on a machine without a render node", async () => {
    assert.deepEqual(await rendererOfPlainStart({ [RENDERER_SETTING]: '0' }), { value: '0' });
  });
});
